/*
 * Tests the sentence parser against a small template tree that SetUp builds fresh for each test
 * and TearDown frees. Every parse goes through ParsedText, which resets the global g_ParseSession
 * before parsing, so after a call the session holds only that sentence's words and arguments for
 * the checks that follow. The tests cover which template a sentence picks, how spacing and case
 * are folded, the 49-word limit, the 147-byte argument text, what the log records for unknown
 * words, and how the lists of passed-over words replace each other.
 */
#include "language/parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "language/lex_builder.h"
#include "language/vocabulary.h"
#include "language/words.h"
#include "support/process_state.h"

namespace {

using vmtest::LexBlock;

class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six templates chosen to compete: "open mail" against "open *", a pattern that begins with
    // "*", and one of four arguments whose last follows "please".
    std::string lex =
        LexBlock("CM_FILEOPEN", "open *", "ARG_FILE") + LexBlock("CM_LAUNCH_EMAIL", "open mail", "") +
        LexBlock("CM_EMAIL", "send mail to * about *", "ARG_EMAIL_ADDRESS ARG_SUBJECT") +
        LexBlock("CM_WEATHER", "* weather", "ARG_LOCATION") + LexBlock("CM_LOGOUT", "log off", "") +
        LexBlock("CM_TRANSLATE", "translate * from * to * please *", "ARG_TEXT ARG_LANG_SOURCE ARG_LANG_DEST ARG_FREE");
    // BuildTree returns the second pass's result, or -1 when the first pass fails, so 1 means both
    // passes built the tree.
    ASSERT_EQ(vmtest::BuildTree(dir_, lex), 1);
  }
  // Frees the tree so the next test's SetUp builds its own; one test below also frees and rebuilds
  // in the middle.
  void TearDown() override { vm::FreeParser(); }

  // Returns the command name without its "CM_" prefix, followed by each filled argument's text, or
  // "" when no template matches.
  static std::string Parse(const std::string& sentence) { return vmtest::ParsedText(sentence); }

  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
};

TEST_F(ParserTest, Sentences) {
  // Each pair is a sentence and its expected result; a sentence that stops inside a pattern, or
  // goes on after a complete one, gives "".
  const std::pair<const char*, const char*> cases[] = {
      {"open my notes", "FILEOPEN|my notes"},
      {"open mail", "LAUNCH_EMAIL"},  // an exact word beats "*"
      {"open mailbox", "FILEOPEN|mailbox"},
      {"send mail to John Smith about the lunch plan", "EMAIL|John Smith|the lunch plan"},
      {"Send MAIL to x about y", "EMAIL|x|y"},
      {"  send\tmail to   a@b.c about\nhi  ", "EMAIL|a@b.c|hi"},
      {"send mail to John", ""},  // ends inside the pattern
      {"send mail", ""},
      {"send mail to about", ""},
      {"Oslo weather", "WEATHER|Oslo"},
      {"New York weather", "WEATHER|New York"},
      {"log off", "LOGOUT"},
      {"log off now", ""},  // words after a complete pattern
      {"fly me to the moon", ""},
      {"translate hello from english to french please now", "TRANSLATE|hello|english|french|now"},
      {"", ""},
  };
  for (const auto& [sentence, expected] : cases) EXPECT_EQ(Parse(sentence), expected) << sentence;
}

TEST_F(ParserTest, TypesComeFromTheTemplate) {
  ASSERT_EQ(Parse("send mail to ann about tea"), "EMAIL|ann|tea");
  EXPECT_EQ(vm::g_ParseSession.args[0].type, vm::ARG_EMAIL_ADDRESS);
  EXPECT_EQ(vm::g_ParseSession.args[1].type, vm::ARG_SUBJECT);
  EXPECT_EQ(vm::g_ParseSession.args[2].type, vm::ARG_NONE);
  // Six words were counted, and the session's text keeps the sentence as it was given.
  EXPECT_EQ(vm::g_ParseSession.wordCount, 6);
  EXPECT_STREQ(vm::g_ParseSession.text, "send mail to ann about tea");
}

TEST_F(ParserTest, WordLimits) {
  std::string sentence = "open";
  // "open" plus 48 " w" makes 49 words, which still parse; the extra " w" below makes 50, which
  // ChopWords refuses.
  for (int i = 1; i < 49; ++i) sentence += " w";
  EXPECT_EQ(Parse(sentence).substr(0, 10), "FILEOPEN|w");
  EXPECT_EQ(Parse(sentence + " w"), "");
  EXPECT_TRUE(log_.Contains("ChopWords: To many words\n"));
  // A long free text keeps what fits into its 147 bytes.
  std::string words;
  // Forty " abcdefgh" make 359 bytes of argument text, far more than the 147 that are kept.
  for (int i = 0; i < 40; ++i) words += " abcdefgh";
  ASSERT_NE(Parse("open" + words), "");
  EXPECT_EQ(strlen(vm::g_ParseSession.args[0].text), 147u);
}

TEST_F(ParserTest, WordsBehindACompletePatternAreLogged) {
  EXPECT_EQ(Parse("log off now"), "");
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"ParseCommand:: now not in Lexicon\n"}));
  // Without a "*" first word an unknown first word is refused at once.
  vm::FreeParser();
  // The new tree has no pattern that starts with "*", so "fly" cannot be taken as an argument.
  ASSERT_EQ(vmtest::BuildTree(dir_, LexBlock("CM_LOGOUT", "log off", "")), 1);
  log_.Clear();
  EXPECT_EQ(Parse("fly me"), "");
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"ParseCommand:: fly not in Lexicon\n"}));
}

// The words the readings pass over are those of the lists read last: a list read
// again, or emptied, leaves nothing of the one before.
TEST_F(ParserTest, PassedOverWordsFollowTheWordListsReadLast) {
  // Writes and loads a Words.xml whose one Openings section holds one word, and returns LoadWords'
  // result.
  auto words = [&](const std::string& openings) {
    std::string plain = "<Section>\n<SectionName>Openings</>\n<WordNum>1</>\n<Word>" + openings + "</>\n</Section>\n";
    return vm::LoadWords(vmtest::WriteEnveloped(dir_, "Words.xml", plain).c_str());
  };
  ASSERT_EQ(words("please"), 1);
  EXPECT_EQ(Parse("please log off"), "LOGOUT");
  ASSERT_EQ(words("kindly"), 1);
  EXPECT_EQ(Parse("please log off"), "");
  EXPECT_EQ(Parse("kindly log off"), "LOGOUT");
  // After the reset, "kindly" is no longer passed over, even with the tree built again.
  vm::ResetProcessState();
  ASSERT_EQ(vmtest::BuildTree(dir_, LexBlock("CM_LOGOUT", "log off", "")), 1);
  EXPECT_EQ(Parse("kindly log off"), "");
}

}  // namespace
