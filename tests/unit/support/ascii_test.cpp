/*
 * Tests the ASCII-only text helpers: case folding, ordering without case, equality, prefix and
 * substring search, and decimal reading. Each table pins one rule. Only 'A' to 'Z' fold, and bytes
 * from 0x80 up keep their values and sort above ASCII. ReadDecimal saturates at the 32-bit limits
 * instead of wrapping.
 */
#include "support/ascii.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// CompareNoCase promises only a sign, so results are reduced to -1, 0 or 1 before comparing.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(Ascii, OnlyCapitalLettersFold) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string expected = all;
  // The expected string maps 'A' to 'Z' to lower case and leaves the other 230 byte values,
  // including every byte from 0x80, as they are.
  for (int b = 'A'; b <= 'Z'; ++b) expected[b] = static_cast<char>(b - 'A' + 'a');
  EXPECT_EQ(vm::LowerAscii(all), expected);
  // FoldAscii on each single byte must agree with LowerAscii on the whole string.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(vm::FoldAscii(all[b]), expected[b]) << b;
}

TEST(Ascii, CompareNoCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"", "", 0},
      {"", "a", -1},
      {"a", "", 1},
      {"send", "SEND", 0},
      {"Send", "sent", -1},
      {"mail", "MAILBOX", -1},  // a prefix sorts first
      {"Zip", "apple", 1},
      // Letters fold down, so the six bytes between "Z" and "a" sort before every letter.
      {"[", "A", -1},
      {"_x", "a", -1},
      {"@", "a", -1},
      // Bytes from 0x80 up sort after ASCII and keep their case.
      {"\xC3\xA9", "z", 1},
      {"\xC3\x89", "\xC3\xA9", -1},
      {"\xC9t\xE9", "\xE9t\xE9", -1},
      {"caf\xC3\xA9", "CAF\xC3\xA9", 0},
  };
  // Each pair is also checked swapped; the sign must flip, which catches an ordering that is not
  // antisymmetric.
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(vm::CompareNoCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(vm::CompareNoCase(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }
}

TEST(Ascii, CompareNoCaseOverAPrefix) {
  struct Case {
    const char* word;
    const char* prefix;
    int sign;
  };
  const Case cases[] = {
      {"Notepad", "note", 0},
      {"NOTE", "note", 0},
      {"not", "note", -1},
      {"nova", "note", 1},
      {"", "n", -1},
      {"anything", "", 0},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89", 1},
      {"[x]", "A", -1},
  };
  for (const Case& c : cases) {
    // The third argument limits the bytes compared. "not" is -1 because the word ends inside the
    // limit, and an empty prefix compares zero bytes, so the result is 0.
    EXPECT_EQ(Sign(vm::CompareNoCase(c.word, c.prefix, strlen(c.prefix))), c.sign) << c.word << " / " << c.prefix;
  }
  // Texts that end together before the limit are equal.
  EXPECT_EQ(vm::CompareNoCase("ab", "AB", 10), 0);
}

TEST(Ascii, EqualsAndStartsWithNoCase) {
  struct Case {
    std::string_view text;
    std::string_view other;
    bool equals;
    bool startsWith;  // text begins with other
  };
  // string_view keeps embedded zero bytes, so these helpers are checked to compare by length, not
  // up to the first 0.
  const Case cases[] = {
      {"Office", "OFFICE", true, true},
      {"Office", "off", false, true},
      {"off", "Office", false, false},
      {"", "", true, true},
      {"abc", "", false, true},
      {"", "a", false, false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", false, false},
      {"ab\0c"sv, "AB", false, true},  // a byte 0 is a byte like any other
      {"ab\0c"sv, "AB\0C"sv, true, true},
  };
  for (const Case& c : cases) {
    std::string trace = std::string(c.text) + " / " + std::string(c.other);
    EXPECT_EQ(vm::EqualsNoCase(c.text, c.other), c.equals) << trace;
    EXPECT_EQ(vm::EqualsNoCase(c.other, c.text), c.equals) << trace;
    // StartsWithNoCase is not symmetric, so it is checked in one direction only.
    EXPECT_EQ(vm::StartsWithNoCase(c.text, c.other), c.startsWith) << trace;
  }
}

TEST(Ascii, FindNoCase) {
  struct Case {
    const char* text;
    const char* pattern;
    int position;  // -1: not found
  };
  // In "mmmMmmo", starts 0 to 3 each match part of "MMO" and fail, so finding it at 4 requires
  // trying every start position. An empty pattern counts as not found.
  const Case cases[] = {
      {"Setup Wizard", "WIZ", 6},
      {"mmmMmmo", "MMO", 4},
      {"abc", "", -1},
      {"ab", "abc", -1},
      {"", "a", -1},
      {"[a]", "[A]", 0},
      {"x\xC3\x89", "\xC3\xA9", -1},
      {"x\xC3\xA9", "\xC3\xA9", 1},
  };
  for (const Case& c : cases) {
    const char* found = vm::FindNoCase(c.text, c.pattern);
    EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.text), c.position) << c.text << " / " << c.pattern;
  }
  // A null text or null pattern returns nullptr.
  EXPECT_EQ(vm::FindNoCase(nullptr, "a"), nullptr);
  EXPECT_EQ(vm::FindNoCase("a", nullptr), nullptr);
}

TEST(Ascii, ReadDecimal) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Reading passes leading ASCII white space, takes at most one sign, and stops at the first
  // non-digit, so hex prefixes and exponents read as their leading digits or 0.
  const Case cases[] = {
      {"42", 42},
      {"007", 7},
      {" \t\n\v\f\r17", 17},
      {"\xC2\xA0"
       "5",
       0},  // only ASCII white space is passed over
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"+-5", 0},
      {"- 5", 0},
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {"12 34", 12},
      {"10:30", 10},
      {"1e5", 1},
      {"0x1F", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"4294967297", INT32_MAX},  // not 1, as 32 bits wrapping would give
      {"99999999999:00", INT32_MAX},
      {"123456789012345678901234567890", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"-99999999999999999999", INT32_MIN},
      {"0000000000000000000000000042", 42},
  };
  // Any value past the int32 range clamps, however many digits follow, while leading zeros of any
  // count leave the value unchanged (the 28-character case is 42).
  for (const Case& c : cases) EXPECT_EQ(vm::ReadDecimal(c.text), c.value) << c.text;
  // A null text reads as 0.
  EXPECT_EQ(vm::ReadDecimal(nullptr), 0);
}

}  // namespace
