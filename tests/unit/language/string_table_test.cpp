/*
 * Tests for loading a string table from an enveloped lang.xml, looking its entries up by id as
 * narrow or wide text, and filling format conversions from typed values. Each test writes its
 * fixture into a scoped temporary folder and compares the lines captured by ScopedLog. LoadStrings
 * returns 1 on success and -1 on failure. A failed load leaves no table behind, so any later
 * lookup returns null, even for ids that an earlier good load supplied.
 */
#include "language/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/envelope_fixture.h"
#include "common/test_env.h"
#include "support/data_locations.h"
#include "support/log.h"

namespace {

using Lines = std::vector<std::string>;

// log_ captures the log lines each test compares; dir_ holds every file the test writes.
class StringTableTest : public ::testing::Test {
 protected:
  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
};

// The short fixture declares more entries than it supplies. Each unsupplied entry keeps id 0, so
// it sorts ahead of the real ids.
TEST_F(StringTableTest, ShortFileLoadsAndItsUnsuppliedEntrySortsFirst) {
  std::string path = vmtest::EnvelopeFixture(dir_, "strings_short.txt", "lang.xml");
  ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
  EXPECT_TRUE(log_.Lines().empty());

  ASSERT_NE(vm::GetString(0), nullptr);  // the declared third entry
  // An unsupplied entry gives empty text rather than null.
  EXPECT_STREQ(vm::GetString(0), "");
  EXPECT_STREQ(vm::GetString(50001), "Velmarin");
  // 70 bytes in the file, the first 63 kept.
  EXPECT_STREQ(vm::GetString(40000), "0123456789abcdefghij0123456789ABCDEFGHIJ0123456789abcdefghij012");
  // Ids that are absent, negative or past the highest one all give null.
  EXPECT_EQ(vm::GetString(50002), nullptr);
  EXPECT_EQ(vm::GetString(-1), nullptr);
  EXPECT_EQ(vm::GetString(60000), nullptr);
}

// Closing lines that follow the last entry do not fail the load.
TEST_F(StringTableTest, ClosedTableWithTrailingClosingLinesLoads) {
  std::string path = vmtest::EnvelopeFixture(dir_, "strings_ui.txt", "lang.xml");
  ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
  EXPECT_STREQ(vm::GetString(50001), "Velmarin");
  // UTF-8 bytes come back unchanged in the narrow form.
  EXPECT_STREQ(vm::GetString(50003), "Caf\xC3\xA9 ready");
  EXPECT_STREQ(vm::GetString(50007), "Please give the %s (%d)");
  EXPECT_STREQ(vm::GetString(50020), "The log file cannot be written");
  EXPECT_TRUE(log_.Lines().empty());
}

// GetStringW converts into one shared buffer, so a caller must copy the text before the next call.
TEST_F(StringTableTest, GetStringWSharesOneBufferOverwrittenByTheNextCall) {
  std::string path = vmtest::EnvelopeFixture(dir_, "strings_ui.txt", "lang.xml");
  ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
  const char16_t* first = vm::GetStringW(50003);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::u16string(first), u"Caf\u00e9 ready");
  const char16_t* second = vm::GetStringW(50001);
  // Both calls return the same pointer, and the first call's text is now overwritten by the
  // second.
  EXPECT_EQ(second, first);
  EXPECT_EQ(std::u16string(first), u"Velmarin");
  EXPECT_EQ(vm::GetStringW(12345), nullptr);
}

// The 63-character text, the longest kept, converts completely into the wide buffer.
TEST_F(StringTableTest, LongestTextFillsTheWideBuffer) {
  std::string path = vmtest::EnvelopeFixture(dir_, "strings_short.txt", "lang.xml");
  ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
  const char16_t* wide = vm::GetStringW(40000);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"0123456789abcdefghij0123456789ABCDEFGHIJ0123456789abcdefghij012");
}

// FormatString fetches the text for an id and fills its conversions from the UiArg list, in order.
TEST_F(StringTableTest, FormatStringFillsConversionsInOrder) {
  std::string path = vmtest::EnvelopeFixture(dir_, "strings_ui.txt", "lang.xml");
  ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
  char out[64];
  EXPECT_STREQ(vm::FormatString(out, sizeof out, 50007, {"recipient", 2}), "Please give the recipient (2)");
  char small[10];
  // With a 10-byte buffer the result is cut to 9 characters plus the terminator.
  EXPECT_STREQ(vm::FormatString(small, sizeof small, 50007, {"recipient", 2}), "Please gi");
  // An unknown id gives an empty string in the buffer.
  EXPECT_STREQ(vm::FormatString(out, sizeof out, 777), "");
}

// A replaced lang.xml may carry any text: conversions that do not fit the values
// must neither crash nor read what was not passed.
TEST_F(StringTableTest, FormatsThatDoNotFitTheirValuesAreHarmless) {
  // Each value prints in its own type whatever the conversion letter says. Conversions left
  // without a value, and %n and %p, stay as literal text. So "%s %s %s %n %p" with only "a" fills
  // the first %s and leaves the rest as written.
  const struct {
    const char* format;
    std::initializer_list<vm::UiArg> args;
    const char* expected;
  } cases[] = {
      {"%s has %d", {"Ann", 3}, "Ann has 3"},
      {"%d has %s", {"Ann", 3}, "Ann has 3"},  // each value in its own type
      {"%s %s %s %n %p", {"a"}, "a %s %s %n %p"},
      {"100%% sure, %5d|%-4s|", {42, "ab"}, "100% sure,    42|ab  |"},
      {"%ls (%i) %x", {"w", 7, 255}, "w (7) ff"},
      {"%999999999s", {"x"}, "%999999999s"},  // a width beyond three digits is no conversion
      {"end %", {"x"}, "end %"},
  };
  for (const auto& c : cases) {
    char out[64];
    EXPECT_STREQ(vm::FormatUiText(out, sizeof out, c.format, c.args), c.expected) << c.format;
  }
}

// The missing file's error line has this exact text. The earlier good table is freed as well.
TEST_F(StringTableTest, MissingFileFailsAndFreesTheTable) {
  std::string good = vmtest::EnvelopeFixture(dir_, "strings_ui.txt", "lang.xml");
  ASSERT_EQ(vm::LoadStrings(good.c_str()), 1);
  std::string missing = dir_.File("NoSuch.xml");
  EXPECT_EQ(vm::LoadStrings(missing.c_str()), -1);
  EXPECT_EQ(log_.Lines(), Lines{"error opeingin " + missing + " for reading\n"});
  EXPECT_EQ(vm::GetString(50001), nullptr);
}

// An envelope with an empty body loads, but unlike the short fixture it has no id 0 entry.
TEST_F(StringTableTest, HeaderOnlyFileLoadsAnEmptyTable) {
  std::string path = vmtest::WriteEnveloped(dir_, "lang.xml", "");
  EXPECT_EQ(vm::LoadStrings(path.c_str()), 1);
  EXPECT_EQ(vm::GetString(0), nullptr);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(StringTableTest, EachExaminedLineIsLoggedAtLevelFour) {
  vm::SetDebugLevel(4);
  std::string path = vmtest::WriteEnveloped(dir_, "lang.xml",
                                            "<Lang>\n# note\n<NumOfEntries>1</>\n\nab\n<Entry>\n<Name>n</>\n"
                                            "<Id>7</>\n<Str>seven</>\n</Entry>\n</Lang>\n");
  ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
  // The empty line is not counted; the comment and the short line are counted
  // but never examined.
  Lines expected = {"line 2: <Lang>\n",   "line 4: <NumOfEntries>1</>\n", "line 6: <Entry>\n",   "line 7: <Name>n</>\n",
                    "line 8: <Id>7</>\n", "line 9: <Str>seven</>\n",      "line 10: </Entry>\n", "line 11: </Lang>\n"};
  EXPECT_EQ(log_.Lines(), expected);
  EXPECT_STREQ(vm::GetString(7), "seven");
}

// A body that must fail the load, the line number the final error names, and the log lines
// expected before that error.
struct BadFile {
  const char* name;
  std::string plain;
  int badLine;                      // line number in the error line
  std::vector<std::string> before;  // log lines ahead of it
};

// One complete five-line entry with id 1, used to build the bodies below.
const std::string kOneEntry = "<Entry>\n<Name>n</>\n<Id>1</>\n<Str>one</>\n</Entry>\n";

TEST_F(StringTableTest, UnexpectedLinesFailTheWholeLoad) {
  const BadFile cases[] = {
      {"entry without a name",
       "<Lang>\n<NumOfEntries>2</>\n" + kOneEntry + "<Entry>\n<Id>2</>\n<Str>two</>\n</Entry>\n",
       10,
       {"Error reading <Name>\n"}},
      {"more entries than declared", "<Lang>\n<NumOfEntries>1</>\n" + kOneEntry + kOneEntry + "</Lang>\n", 9, {}},
      {"entry where none is declared", "<Lang>\n<NumOfEntries>0</>\n" + kOneEntry, 4, {}},
      {"no opening tag", "<NumOfEntries>1</>\n" + kOneEntry, 2, {}},
      {"count without its marker", "<Lang>\n<NumOfEntries>1\n", 3, {"Error reading <NumOfEntries> End\n"}},
      {"text before id", "<Lang>\n<NumOfEntries>1</>\n<Entry>\n<Name>n</>\n<Str>one</>\n", 6, {"Error reading <Id>\n"}},
      {"line after the end", "<Lang>\n<NumOfEntries>1</>\n" + kOneEntry + "</Lang>\n</Lang>\n<Entry>\n", 11, {}},
      {"negative count", "<Lang>\n<NumOfEntries>-1</>\n" + kOneEntry, 3, {"Faild to Malloc Lang Data\n"}},
      {"count of twenty digits",
       "<Lang>\n<NumOfEntries>99999999999999999999</>\n" + kOneEntry,
       3,
       {"Faild to Malloc Lang Data\n"}},
      {"count beyond any translation",
       "<Lang>\n<NumOfEntries>32769</>\n" + kOneEntry,
       3,
       {"Faild to Malloc Lang Data\n"}},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // The good table is loaded again on each round, so every case also shows that a failed load
    // frees the earlier table.
    std::string good = vmtest::EnvelopeFixture(dir_, "strings_ui.txt", "good.xml");
    ASSERT_EQ(vm::LoadStrings(good.c_str()), 1);
    // Clearing the log leaves only this load's lines for comparison.
    log_.Clear();
    std::string path = vmtest::WriteEnveloped(dir_, "lang.xml", c.plain);
    EXPECT_EQ(vm::LoadStrings(path.c_str()), -1);
    Lines expected = c.before;
    // The error line naming the file and line always comes last.
    expected.push_back("VerParseAndUpdate: Error in " + path + " Line " + std::to_string(c.badLine) + "\n");
    EXPECT_EQ(log_.Lines(), expected);
    EXPECT_EQ(vm::GetString(1), nullptr);
    EXPECT_EQ(vm::GetString(50001), nullptr);  // the earlier table is gone too
  }
}

// Counts up to 32768 load. Each test file supplies at most one entry, so a count of 32768 leaves
// 32767 entries at id 0, and " 5" is read as 5, leaving 4.
TEST_F(StringTableTest, CountsUpToTheLimitAreAccepted) {
  struct Case {
    const char* count;
    int id0Entries;  // entries that stay id 0
  };
  const Case cases[] = {{"0", 0}, {"1", 0}, {"32768", 32767}, {" 5", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // With a count of 0 any entry would fail the load, so the body closes right away.
    std::string tail = std::string(c.count) == "0" ? "</Lang>\n" : kOneEntry;
    std::string path =
        vmtest::WriteEnveloped(dir_, "lang.xml", "<Lang>\n<NumOfEntries>" + std::string(c.count) + "</>\n" + tail);
    ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
    // Id 0 resolves only when some declared entries were left unsupplied; a count of 1 leaves
    // none.
    EXPECT_EQ(vm::GetString(0) != nullptr, c.id0Entries > 0);
    EXPECT_EQ(vm::GetString(1) != nullptr, std::string(c.count) != "0");
  }
  EXPECT_TRUE(log_.Lines().empty());
}

// StringTableStrings supplies the strings through the UiStrings seam only while useStrings is in
// scope.
TEST_F(StringTableTest, LogFailureBoxShowsStringFiftyThousandTwenty) {
  // The program puts the table in place as the strings of the lower layers.
  vm::StringTableStrings strings;
  vm::ScopedSeam<vm::UiStrings> useStrings(strings);
  std::string path = vmtest::EnvelopeFixture(dir_, "strings_ui.txt", "lang.xml");
  ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
  // A folder where the log file should be makes every append fail.
  std::string logPath = log_.folder() + "\\Velmarin.log";
  // MakeDir returns 1 on success.
  ASSERT_EQ(vm::MakeDir(logPath.c_str()), 1);
  // boxes records every message box shown while it is alive.
  vmtest::CapturedBoxes boxes;
  vm::Log(1, vm::LOG_TO_FILE, "anything\n");
  // After FreeStrings the box text falls back to "Unknown", but the box is still shown.
  vm::FreeStrings();
  vm::Log(1, vm::LOG_TO_FILE, "anything\n");
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "The log file cannot be written");
  EXPECT_EQ(boxes.boxes()[0].caption, logPath);
  EXPECT_EQ(boxes.boxes()[1].text, "Unknown");
}

}  // namespace
