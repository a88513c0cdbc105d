/*
 * Tests the word-list loader, which reads an enveloped file of sections into per-section word
 * tables. FilterProgramName, MonthWord, DayWord and SectionWord then read those tables. Each test
 * writes its text through the fixture's Load, which also records the file path so the expected
 * error lines can name it. The tests check what a load accepts and rejects, which words survive a
 * rejected or repeated section, and which words fall outside the capacities.
 */
#include "language/words.h"

#include <gtest/gtest.h>

#include <string>

#include "common/envelope_fixture.h"
#include "common/test_env.h"

namespace {

// Builds one section block. A non-negative count replaces the word total in WordNum, so a test can
// announce a different number than it gives, such as 0 with one word.
std::string Section(const std::string& name, std::initializer_list<const char*> words, int count = -1) {
  std::string s = "<Section>\n  <SectionName>" + name + "</>\n  <WordNum>" +
                  std::to_string(count >= 0 ? count : static_cast<int>(words.size())) + "</>\n";
  for (const char* w : words) s += std::string("    <Word>") + w + "</>\n";
  return s + "</Section>\n";
}

class WordsTest : public ::testing::Test {
 protected:
  // Writes the text enveloped to Words.xml in the temp dir and returns LoadWords' answer, which
  // these tests see as 1 on success and -1 on a rejected or unopenable file.
  int Load(const std::string& plain) {
    path_ = vmtest::WriteEnveloped(dir_, "Words.xml", plain);
    return vm::LoadWords(path_.c_str());
  }
  std::string Filter(const char* name, int* result = nullptr) {
    // The buffer starts as "untouched" so a case can show that FilterProgramName left it
    // unwritten, as it does for NoInterest matches.
    char out[64] = "untouched";
    int r = vm::FilterProgramName(name, out, sizeof out);
    if (result != nullptr) *result = r;
    return out;
  }
  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
  std::string path_;
};

TEST_F(WordsTest, FilterProgramName) {
  // A leading line that opens no section does not fail the load here.
  ASSERT_EQ(Load("# words\n" + Section("NoInterest", {"uninstall", "readme"}) + Section("Jump", {"acme", "ab", "abc"})),
            1);
  struct Case {
    const char* name;
    int result;
    const char* out;
  };
  // NoInterest words give 1 and leave the buffer alone, matching regardless of case and inside a
  // word ("FooUninstaller"). Jump words are cut only from the start ("Writer Acme" is kept whole).
  // With "abcd", "ab" is listed before "abc", so only "ab" is removed and "cd" remains.
  const Case cases[] = {
      {"Uninstall Foo", 1, "untouched"},
      {"FooUninstaller", 1, "untouched"},
      {"Acme Writer", 0, " Writer"},
      {"Writer Acme", 0, "Writer Acme"},
      {"abcd", 0, "cd"},  // the first matching entry wins, not the longest
      {"Notepad", 0, "Notepad"},
  };
  for (const Case& c : cases) {
    int r = -1;
    EXPECT_EQ(Filter(c.name, &r), c.out) << c.name;
    EXPECT_EQ(r, c.result) << c.name;
  }
}

TEST_F(WordsTest, MonthsAndDaysInListOrder) {
  ASSERT_EQ(Load(Section("Month", {"january", "february", "march", "april", "may", "june", "july", "august",
                                   "september", "october", "november", "december"}) +
                 Section("Days", {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"})),
            1);
  EXPECT_STREQ(vm::MonthWord(0), "january");
  EXPECT_STREQ(vm::MonthWord(11), "december");
  // Index 12 is one past the twelve months, so it gives null.
  EXPECT_EQ(vm::MonthWord(12), nullptr);
  EXPECT_STREQ(vm::DayWord(6), "saturday");
  // A section this file does not contain reads as null.
  EXPECT_EQ(vm::SectionWord(vm::WORDS_NO_INTEREST, 0), nullptr);
}

TEST_F(WordsTest, FormatErrorsEndTheLoad) {
  struct Case {
    std::string plain;
    int line;             // of the rejection; the header is line 1
    const char* reading;  // the missing value tag's own line, if any
  };
  const Case cases[] = {
      {Section("month", {"january"}), 3, nullptr},  // section names are case-sensitive
      {"<Section>\n<WordNum>1</>\n", 3, "Error reading <SectionName>\n"},
      {Section("Jump", {"acme"}) + "stray\n", 7, nullptr},  // the next line must open a section
      {"<Section>\n<SectionName>Jump</>\n<WordNum>2</>\n<Word>a</>\n</Section>\n", 6, "Error reading <Word>\n"},
  };
  for (const Case& c : cases) {
    // The log is cleared per case so each expected list holds only that case's lines.
    log_.Clear();
    EXPECT_EQ(Load(c.plain), -1) << c.plain;
    std::vector<std::string> expected;
    if (c.reading != nullptr) expected.push_back(c.reading);
    expected.push_back("Error in " + path_ + " Line " + std::to_string(c.line) + "\n");
    EXPECT_EQ(log_.Lines(), expected) << c.plain;
  }
  // What was read before the bad line stays.
  EXPECT_STREQ(vm::SectionWord(vm::WORDS_JUMP, 0), "a");
}

TEST_F(WordsTest, HeaderOnlyMissingFileZeroCountAndRepeatedSection) {
  // Text with no sections still loads, and it leaves the Jump table empty.
  EXPECT_EQ(Load(""), 1);
  EXPECT_EQ(vm::SectionWord(vm::WORDS_JUMP, 0), nullptr);

  std::string missing = dir_.File("none.xml");
  EXPECT_EQ(vm::LoadWords(missing.c_str()), -1);
  EXPECT_TRUE(log_.Contains("error opening " + missing + " for reading\n"));

  // A count of 0 announces one word; a repeated section overwrites from its start.
  ASSERT_EQ(Load(Section("Jump", {"one"}, 0) + Section("Jump", {"x", "y", "z"}) + Section("Jump", {"b"})), 1);
  EXPECT_STREQ(vm::SectionWord(vm::WORDS_JUMP, 0), "b");
  EXPECT_STREQ(vm::SectionWord(vm::WORDS_JUMP, 1), "y");
  EXPECT_STREQ(vm::SectionWord(vm::WORDS_JUMP, 2), "z");

  // A file that ends inside a section is accepted.
  EXPECT_EQ(Load("<Section>\n<SectionName>Days</>\n<WordNum>7</>\n<Word>sunday</>\n"), 1);
  EXPECT_STREQ(vm::DayWord(0), "sunday");
  EXPECT_EQ(vm::DayWord(1), nullptr);
}

TEST_F(WordsTest, WordsBeyondTheCapacitiesArePassedOver) {
  // Twenty-five words are offered, and indices 0 to 18 are kept. That is 19 words.
  std::string many = "<Section>\n<SectionName>NoInterest</>\n<WordNum>25</>\n";
  for (int i = 0; i < 25; ++i) many += "<Word>w" + std::to_string(i) + "</>\n";
  many += "</Section>\n";
  ASSERT_EQ(Load(many), 1);
  EXPECT_STREQ(vm::SectionWord(vm::WORDS_NO_INTEREST, 18), "w18");
  EXPECT_EQ(vm::SectionWord(vm::WORDS_NO_INTEREST, 19), nullptr);
  // A 32-byte word keeps 31 bytes.
  ASSERT_EQ(Load(Section("Jump", {"abcdefghijklmnopqrstuvwxyz0123456789"})), 1);
  EXPECT_STREQ(vm::SectionWord(vm::WORDS_JUMP, 0), "abcdefghijklmnopqrstuvwxyz01234");
}

}  // namespace
