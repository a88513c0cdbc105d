/*
 * Tests the line helpers used to read tagged data through what each call returns and what it logs.
 * A ScopedLog collects log lines so that each case can check the exact message a failure produces,
 * or that none was produced. Table-driven cases use SCOPED_TRACE, so a failing check names the
 * input that caused it. The tests cover tag values, name tables, line-end trimming,
 * case-insensitive search and the test for skipped lines.
 */
#include "support/tagged_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/test_env.h"

namespace {

// The last entry, a single blank, ends the table. Lookups stop before it, so neither the string "
// " nor key 3 is found.
const vm::NameEntry kColours[] = {{0, "C_RED"}, {1, "C_GREEN"}, {2, "PLAIN"}, {3, " "}};

TEST(TaggedLine, GetTagValue) {
  vmtest::ScopedLog log;
  struct Case {
    const char* line;
    const char* value;    // nullptr: no value
    const char* logLine;  // expected log line, if any
  };
  // A value runs from the tag to the first "</>", so a second "</>" later in the line is not
  // included, and blanks before the closer stay in the value. Only "</>" closes a value: "</Name>"
  // fails with the "End" message. A missing opening tag fails with the shorter message.
  const Case cases[] = {
      {"  <Name>Open</>", "Open", nullptr},
      {"<Name></>", "", nullptr},
      {"<Name>a</>b</>", "a", nullptr},
      {"\t<Name>with blanks </> trailing", "with blanks ", nullptr},
      {"<Name>Open</Name>", nullptr, "Error reading <Name> End\n"},
      {"<Other>Open</>", nullptr, "Error reading <Name>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.Clear();
    // The line is copied into a writable buffer of the size data lines use, because GetTagValue
    // works in place and the pointer it returns points into this buffer.
    char line[vm::kDataLineBuffer];
    strcpy(line, c.line);
    const char* value = vm::GetTagValue("<Name>", line);
    if (c.value == nullptr) {
      EXPECT_EQ(value, nullptr);
      EXPECT_STREQ(line, c.line);  // a failure leaves the line unchanged
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, c.value);
    }
    if (c.logLine != nullptr) {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0], c.logLine);
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

TEST(TaggedLine, NameTables) {
  vmtest::ScopedLog log;
  EXPECT_EQ(vm::GetKeyByStr("C_GREEN", kColours), 1);
  EXPECT_EQ(vm::GetKeyByStr("c_green", kColours), -1);  // case-sensitive
  EXPECT_EQ(vm::GetKeyByStr(" ", kColours), -1);        // the sentinel is no entry
  // KeyToName returns the name without its leading "C_", so key 0 gives "RED", while a name with
  // no such prefix, like "PLAIN", comes back whole.
  EXPECT_STREQ(vm::KeyToName(0, kColours), "RED");
  EXPECT_STREQ(vm::KeyToName(2, kColours), "PLAIN");
  EXPECT_EQ(vm::KeyToName(3, kColours), nullptr);
  // Misses from both lookups are logged under the GetKeyByStr prefix, and each line has a blank
  // before its newline. For the key lookup the missing key is printed as a number, as in "can't
  // find 3".
  std::vector<std::string> expected = {
      "GetKeyByStr:: Error can't find c_green \n",
      "GetKeyByStr:: Error can't find   \n",
      "GetKeyByStr:: Error can't find 3 \n",
  };
  EXPECT_EQ(log.Lines(), expected);
}

TEST(TaggedLine, TrimLineEnd) {
  const std::pair<const char*, const char*> cases[] = {
      {"abc\r\n", "abc"}, {"abc\n", "abc"}, {"abc", "abc"}, {"a\nb\rc", "a"}, {"", ""}};
  for (const auto& [in, out] : cases) {
    char line[32];
    strcpy(line, in);
    vm::TrimLineEnd(line);
    EXPECT_STREQ(line, out) << in;
  }
}

TEST(TaggedLine, FindNoCase) {
  struct Case {
    const char* text;
    const char* pattern;
    int position;  // -1: not found
  };
  // The "aaab"/"aab" case matches at 1, so the search starts again after a partial match fails. An
  // empty pattern counts as not found rather than as a match at 0. Letter case is ignored only for
  // ASCII: bytes outside ASCII must match exactly.
  const Case cases[] = {
      {"Send EMAIL now", "email", 5}, {"aaab", "aab", 1},           {"abc", "", -1}, {"abc", "abcd", -1},
      {"x\xC3\xA9y", "\xC3\xA9", 1},  {"\xC3\x89", "\xC3\xA9", -1},
  };
  for (const Case& c : cases) {
    const char* found = vm::FindNoCase(c.text, c.pattern);
    EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.text), c.position) << c.text << " / " << c.pattern;
  }
  EXPECT_EQ(vm::FindNoCase("abc", nullptr), nullptr);
}

TEST(TaggedLine, SkippedLines) {
  // A line starting with '#' is skipped, and so is any line shorter than three characters: "ab" is
  // skipped and "abc" is not.
  EXPECT_TRUE(vm::IsSkippedLine("# comment"));
  EXPECT_TRUE(vm::IsSkippedLine("ab"));
  EXPECT_FALSE(vm::IsSkippedLine("abc"));
}

}  // namespace
