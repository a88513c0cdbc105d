/*
 * Tests the usage counters in g_StatWords, their hex text under "Stat" in the product key, and how
 * that text is parsed back. The text has three four-digit header words, the third always 270F,
 * then for each nonzero word a five-digit group: two digits for the word's index and three for its
 * count. For example, "1B12C" is word 27 with a count of 300. CountCommand adds to word command +
 * 2, and CountStart adds to word 1. When the flag is true, each of them also saves the text.
 */
#include "language/usage_stats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/log.h"
#include "support/registry.h"

namespace {

using vmtest::ScopedLog;
using vmtest::ScopedRegValue;

// Returns the stored text as it is, or "<unreadable>" when ReadStat fails.
std::string StoredStat() {
  char text[300] = "";
  if (vm::ReadStat(text, sizeof text) != 1) return "<unreadable>";
  return text;
}

void ClearWords() { memset(vm::g_StatWords, 0, sizeof vm::g_StatWords); }

class UsageStatsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearWords(); }
  void TearDown() override { ClearWords(); }
  ScopedLog log_;
  // Every test works on "Stat" of the real key; the user's value comes back after.
  ScopedRegValue stat_{vm::RegRoot::CurrentUser, vm::kProductKey, "Stat", ""};
};

TEST_F(UsageStatsTest, WritesTheDocumentedExample) {
  vm::g_StatWords[1] = 12;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vm::CountCommand(2, false), 1);
  for (int i = 0; i < 300; ++i) vm::CountCommand(25, false);
  EXPECT_EQ(vm::SaveStat(), 1);
  // Word 2 is written as 270F even though it was 0, and only the nonzero words 4 and 27 get
  // groups.
  EXPECT_EQ(StoredStat(), "0000000C270F040051B12C");

  ClearWords();
  // LoadStat returns 3 when it reads the group form.
  EXPECT_EQ(vm::LoadStat(), 3);
  EXPECT_EQ(vm::g_StatWords[1], 12u);
  EXPECT_EQ(vm::g_StatWords[2], 9999u);
  EXPECT_EQ(vm::g_StatWords[4], 5u);
  EXPECT_EQ(vm::g_StatWords[27], 300u);
  EXPECT_EQ(vm::FormatStat(), "0000000C270F040051B12C");
}

TEST_F(UsageStatsTest, CountsAboveFffAreSavedAsFffAndLoadedAs4095) {
  for (int i = 0; i < 5000; ++i) vm::CountCommand(66, false);
  EXPECT_EQ(vm::g_StatWords[68], 5000u);
  vm::CountCommand(0, true);
  // A count of 5000 is saved as FFF, so reloading it gives 4095.
  EXPECT_EQ(StoredStat(), "00000000270F44FFF");
  EXPECT_EQ(vm::LoadStat(), 3);
  EXPECT_EQ(vm::g_StatWords[68], 4095u);
}

TEST_F(UsageStatsTest, CommandNumbersOutsideTheCatalogueAreNeverCounted) {
  vm::SaveStat();
  std::string before = StoredStat();
  // Only commands 1 to 66 count. Anything else returns 0, changes no word and does not save.
  for (int command : {67, 68, 1000, -1}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(vm::CountCommand(command, true), 0);
  }
  EXPECT_EQ(StoredStat(), before);
  for (int w = 3; w < vm::kStatWords; ++w) EXPECT_EQ(vm::g_StatWords[w], 0u) << w;
}

TEST_F(UsageStatsTest, CommandZeroOnlySaves) {
  vm::g_StatWords[5] = 7;
  // Command 0 saves the text but counts nothing.
  EXPECT_EQ(vm::CountCommand(0, true), 1);
  EXPECT_EQ(StoredStat(), "00000000270F05007");
  EXPECT_EQ(vm::g_StatWords[5], 7u);
}

TEST_F(UsageStatsTest, StartsAndWordZeroAreSaved) {
  vm::CountStart(false);
  vm::CountStart(true);
  EXPECT_EQ(StoredStat(), "00000002270F");
  vm::SetStatWord0(0x1A2B);
  EXPECT_EQ(StoredStat(), "1A2B0002270F");
}

TEST_F(UsageStatsTest, HeaderWordsNeverOutgrowFourDigits) {
  // Header words saturate at FFFF: a start does not wrap word 1, and 0x12345 is saved as FFFF.
  vm::g_StatWords[1] = 0xFFFF;
  vm::CountStart(false);
  EXPECT_EQ(vm::g_StatWords[1], 0xFFFFu);
  vm::g_StatWords[3] = 1;
  vm::SetStatWord0(0x12345);
  EXPECT_EQ(StoredStat(), "FFFFFFFF270F03001");
  EXPECT_EQ(vm::LoadStat(), 3);
  EXPECT_EQ(vm::g_StatWords[3], 1u);
}

TEST_F(UsageStatsTest, GroupsStopOnceTheTextReaches255Characters) {
  for (int c = 1; c <= 66; ++c) vm::CountCommand(c, false);
  vm::SaveStat();
  std::string text = StoredStat();
  // 12 header characters and 49 groups: the last one starts at 252.
  EXPECT_EQ(text.size(), 257u);
  EXPECT_EQ(text.substr(252), "33001");
  EXPECT_EQ(vm::LoadStat(), 3);
  for (int w = 3; w < vm::kStatWords; ++w) EXPECT_EQ(vm::g_StatWords[w], w <= 51 ? 1u : 0u) << w;
}

TEST_F(UsageStatsTest, OldStringsAreFourDigitWordsAndAreRewrittenInTheNewForm) {
  ScopedRegValue old(vm::RegRoot::CurrentUser, vm::kProductKey, "Stat", "0001000200030004");
  // When the third word is not 270F, the text is read as plain four-digit words, and LoadStat
  // returns how many it read.
  EXPECT_EQ(vm::LoadStat(), 4);
  EXPECT_EQ(vm::g_StatWords[0], 1u);
  EXPECT_EQ(vm::g_StatWords[1], 2u);
  EXPECT_EQ(vm::g_StatWords[2], 3u);
  EXPECT_EQ(vm::g_StatWords[3], 4u);
  vm::SaveStat();
  EXPECT_EQ(StoredStat(), "00010002270F03004");
}

TEST_F(UsageStatsTest, UnreadableStringStartsFromZero) {
  vmtest::DeleteRegValue(vm::RegRoot::CurrentUser, vm::kProductKey, "Stat");
  for (auto& w : vm::g_StatWords) w = 5;
  int level = vm::GetDebugLevel();
  vm::SetDebugLevel(1);
  // A missing value makes LoadStat return -1 and sets every word back to 0.
  EXPECT_EQ(vm::LoadStat(), -1);
  vm::SetDebugLevel(level);
  for (int w = 0; w < vm::kStatWords; ++w) EXPECT_EQ(vm::g_StatWords[w], 0u) << w;
}

// Parsing keeps whatever it read before the first character that does not fit. That can be a bad
// digit, a space, an incomplete group, or a group index past the last word, as with 45. Lower-case
// hex digits are accepted.
TEST(ParseStat, ReadsWhatItCanOfAnyText) {
  struct Case {
    const char* text;
    int headerWords;
    std::vector<std::pair<int, uint32_t>> words;  // every other word is 0
  };
  std::string seventy;
  for (int i = 0; i < 70; ++i) seventy += "0001";
  const Case cases[] = {
      {"", 0, {}},
      {"00", 0, {}},
      {"0001zz", 1, {{0, 1}}},
      {"000100", 1, {{0, 1}}},
      {"0000000c270f040ff", 3, {{1, 12}, {2, 9999}, {4, 255}}},
      {"0000000C270F04005 1B12C", 3, {{1, 12}, {2, 9999}, {4, 5}}},
      {"0000000C270F040", 3, {{1, 12}, {2, 9999}}},
      {"0000000C270F45FFF04005", 3, {{1, 12}, {2, 9999}}},
      {"0000000C270F04005G", 3, {{1, 12}, {2, 9999}, {4, 5}}},
      {"0000000C270E04005", 4, {{1, 12}, {2, 9998}, {3, 0x0400}}},
      {seventy.c_str(), 69, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vm::ParseStat(c.text), c.headerWords);
    uint32_t expected[vm::kStatWords] = {};
    // Seventy four-digit words of 1 fill every word, and parsing reports 69 words read.
    if (c.headerWords == 69) {
      for (auto& w : expected) w = 1;
    }
    for (const auto& [word, value] : c.words) expected[word] = value;
    for (int w = 0; w < vm::kStatWords; ++w) EXPECT_EQ(vm::g_StatWords[w], expected[w]) << w;
  }
  EXPECT_EQ(vm::ParseStat(nullptr), 0);
  ClearWords();
}

}  // namespace
