/*
 * Tests building the command template tree from an enveloped Lex.xml. The tree is read through
 * WordNode links: pChild leads to a node's first child, pNeighbor to its next sibling, and
 * pTmplEntry marks the node where a pattern ends. The tests cover first-level words and their
 * sorting, bracket groups of alternatives, the limits on depth and node counts, rejected blocks,
 * the sizing counts, and patterns added after start-up. TearDown frees the parser and resets the
 * debug level, so no tree or log level carries into the next test.
 */
#include "language/init_parser.h"
#include "language/template_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/lex_builder.h"
#include "language/vocabulary.h"
#include "support/log.h"

namespace {

using vmtest::LexBlock;

// Collects a node's direct children in the order of the neighbor chain.
std::vector<std::string> Children(const vm::WordNode* node) {
  std::vector<std::string> words;
  for (const vm::WordNode* c = node->pChild; c != nullptr; c = c->pNeighbor) words.push_back(c->Word);
  return words;
}

// Collects the first-level words in index order. The tests below show that order is sorted
// ignoring case.
std::vector<std::string> FirstWords() {
  std::vector<std::string> words;
  for (int i = 0; i < vm::FirstLevelCount(); ++i) words.push_back(vm::FirstLevelNode(i)->Word);
  return words;
}

class TemplateTreeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vm::FreeParser();
    vm::SetDebugLevel(1);
  }
  // Returns BuildTree's result, which the tests expect to be 1. path_ keeps the written file's
  // path so expected log lines can name it.
  int Build(const std::string& plain) { return vmtest::BuildTree(dir_, plain, &path_); }
  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
  std::string path_;
};

// "open" and "Open" share one first-level node because first words compare ignoring case. Below
// that level "Mail" and "mail" stay separate children.
TEST_F(TemplateTreeTest, FirstWordsIgnoreCaseDeeperWordsDoNot) {
  ASSERT_EQ(Build(LexBlock("CM_SHELL_1", "open *", "ARG_FREE") + LexBlock("CM_SHELL_2", "Open *", "ARG_FREE") +
                  LexBlock("CM_EMAIL", "send Mail", "") + LexBlock("CM_SMS", "send mail", "")),
            1);
  EXPECT_EQ(FirstWords(), (std::vector<std::string>{"open", "send"}));
  vm::WordNode* open = vm::FindFirstWord("OPEN");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(Children(open), (std::vector<std::string>{"*"}));
  EXPECT_EQ(open->pChild->pTmplEntry->command, vm::CM_SHELL_2);  // the later template wins the path
  EXPECT_EQ(Children(vm::FindFirstWord("send")), (std::vector<std::string>{"Mail", "mail"}));
  // All four templates are counted, even the two that share one path.
  EXPECT_EQ(vm::TemplateCount(), 4);
  EXPECT_EQ(vm::TemplateRecord(1)->index, 1);
  EXPECT_STREQ(vm::TemplateRecord(1)->text, "Open *");
  // After the listed argument types, the next slot holds ARG_NONE.
  EXPECT_EQ(vm::TemplateRecord(0)->argTypes[0], vm::ARG_FREE);
  EXPECT_EQ(vm::TemplateRecord(0)->argTypes[1], vm::ARG_NONE);
}

// A bracket group expands into one path per alternative, and every alternative gets its own copy
// of the words that follow.
TEST_F(TemplateTreeTest, GroupsOfAlternatives) {
  ASSERT_EQ(Build(LexBlock("CM_EMAIL", "[ send | mail ] to *", "ARG_EMAIL_ADDRESS") +
                  LexBlock("CM_SEARCH", "[ a | b ] [ c | d ]", "") +
                  LexBlock("CM_MAP", "[mapx | map ] of *", "ARG_LOCATION")),
            1);
  EXPECT_EQ(FirstWords(), (std::vector<std::string>{"a", "b", "mail", "map", "send"}));
  for (const char* first : {"send", "mail"}) {
    vm::WordNode* node = vm::FindFirstWord(first);
    ASSERT_EQ(Children(node), (std::vector<std::string>{"to"}));
    ASSERT_EQ(Children(node->pChild), (std::vector<std::string>{"*"}));
    EXPECT_EQ(node->pChild->pChild->pTmplEntry->command, vm::CM_EMAIL);
  }
  // One "to" and one "*" under each alternative, c and d under each of a and b.
  EXPECT_NE(vm::FindFirstWord("send")->pChild, vm::FindFirstWord("mail")->pChild);
  EXPECT_EQ(Children(vm::FindFirstWord("a")), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(Children(vm::FindFirstWord("b")), (std::vector<std::string>{"c", "d"}));
  // "[mapx" opens the group and drops its word.
  EXPECT_EQ(vm::FindFirstWord("mapx"), nullptr);
  EXPECT_EQ(Children(vm::FindFirstWord("map")), (std::vector<std::string>{"of"}));
}

// A ten-word pattern fits. The eleven-word "v1" pattern logs the message below and leaves its path
// unmarked.
TEST_F(TemplateTreeTest, LimitsOfLevelsAndNodes) {
  std::string ten = "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10";
  std::string five = "[ a | b | c | d | e ] [ f | g | h | i | j ]";
  ASSERT_EQ(Build(LexBlock("CM_WIKI", ten, "") + LexBlock("CM_NEWS", "v1 " + ten, "") + LexBlock("CM_MUSIC", five, "")),
            1);
  const vm::WordNode* node = vm::FindFirstWord("w1");
  // Nine steps down the first-child chain reach "w10".
  for (int i = 2; i <= 10; ++i) node = node->pChild;
  EXPECT_STREQ(node->Word, "w10");
  EXPECT_EQ(node->pTmplEntry->command, vm::CM_WIKI);
  EXPECT_TRUE(log_.Contains("The Command have more than 10 words\n"));
  // The eleven-word pattern left its path unmarked.
  const vm::WordNode* v = vm::FindFirstWord("v1");
  // Nine steps from "v1" reach its tenth word, "w9", which carries no template.
  for (int i = 0; i < 9; ++i) v = v->pChild;
  EXPECT_EQ(v->pTmplEntry, nullptr);
  // 5 x 5 alternatives: level 1 takes 20 nodes (f to i under each of a to e),
  // and j is refused everywhere.
  EXPECT_TRUE(log_.Contains("Error to 20 many entries in Level 1\n"));
  // The first and last alternatives both got f to i. That makes 5 x 4 = 20 level-1 nodes, and j
  // was refused under each alternative.
  for (const char* first : {"a", "e"}) {
    EXPECT_EQ(Children(vm::FindFirstWord(first)), (std::vector<std::string>{"f", "g", "h", "i"})) << first;
  }
}

TEST_F(TemplateTreeTest, RejectedBlocksAreLoggedAndSkipped) {
  vm::SetDebugLevel(2);
  std::string plain = LexBlock("CM_SPELL", "spell *", "ARG_TEXT ARG_TEXT ARG_TEXT ARG_TEXT ARG_TEXT") +     // 2-6
                      LexBlock("CM_NOPE", "nope", "") +                                                     // 7-11
                      LexBlock("CM_WIKI", "wiki *", "ARG_TEXT") +                                           // 12-16
                      LexBlock("CM_BLOG", "wiki *", "ARG_TEXT") +                                           // 17-21
                      "<CmdTemplate>\n<Command>CM_DEFINE</>\n<Template>define *</>\n<Args>ARG_TEXT</>\n" +  // 22-25
                      LexBlock("CM_LOGOUT", "log off", "");                                                 // 26-30
  ASSERT_EQ(Build(plain), 1);
  std::vector<std::string> pass = {
      "Error 5 to many tokens\n",
      "Error in " + path_ + " Line 5\n",
      "GetKeyByStr:: Error can't find CM_NOPE \n",
      "Error in " + path_ + " Line 8\n",
      "Error cant find Template 2 end \n",
      "Error in " + path_ + " Line 26\n",
  };
  // The sizing pass reads the file as well; only the build pass compiles paths.
  std::vector<std::string> expected = pass;
  // The second read repeats the first four errors, then reports that CM_BLOG reuses "wiki *", then
  // repeats the rest.
  expected.insert(expected.end(), pass.begin(), pass.begin() + 4);
  expected.push_back("Entry * template already in use\n");
  expected.insert(expected.end(), pass.begin() + 4, pass.end());
  EXPECT_EQ(log_.Lines(), expected);
  // Only the "wiki" and "blog" templates are counted.
  EXPECT_EQ(vm::TemplateCount(), 2);
  // "define *" stays compiled though its block was rejected; "log off" was
  // skipped with the line that found the block unfinished.
  ASSERT_NE(vm::FindFirstWord("define"), nullptr);
  EXPECT_EQ(vm::FindFirstWord("log"), nullptr);
  // The later block takes over the shared path.
  EXPECT_EQ(vm::FindFirstWord("wiki")->pChild->pTmplEntry->command, vm::CM_BLOG);
}

// The word count counts every token of a pattern, brackets and bars included. So "[ gamma | delta
// ]" counts 5 and the other three patterns count 2 each.
TEST_F(TemplateTreeTest, SizingCountsAndSortedLookups) {
  ASSERT_EQ(Build(LexBlock("CM_WIKI", "Zeta *", "ARG_TEXT") + LexBlock("CM_NEWS", "alpha beta", "") +
                  LexBlock("CM_MUSIC", "Alps *", "ARG_TEXT") + LexBlock("CM_STOCK", "[ gamma | delta ]", "")),
            1);
  EXPECT_EQ(vm::GetTreeSizes().templates, 4);
  EXPECT_EQ(vm::GetTreeSizes().words, 2 + 2 + 2 + 5);
  EXPECT_EQ(vm::GetTreeSizes().blocks, 4);
  EXPECT_EQ(vm::GetTreeSizes().firstWords, 5);
  EXPECT_EQ(FirstWords(), (std::vector<std::string>{"alpha", "Alps", "delta", "gamma", "Zeta"}));
  vm::WordNode* first = nullptr;
  vm::WordNode* last = nullptr;
  // The prefix match ignores case. last points one past the final match, so the two matches
  // "alpha" and "Alps" give a difference of 2.
  ASSERT_TRUE(vm::FindFirstPrefix("AL", &first, &last));
  EXPECT_EQ(last - first, 2);
  EXPECT_STREQ(first->Word, "alpha");
  EXPECT_FALSE(vm::FindFirstPrefix("q", &first, &last));
  // FindFirstWord matches whole words only, never prefixes.
  EXPECT_EQ(vm::FindFirstWord("zet"), nullptr);
}

TEST_F(TemplateTreeTest, FullFirstLevelDropsThePattern) {
  std::string path = vmtest::WriteEnveloped(dir_, "Lex.xml", LexBlock("CM_WIKI", "[ one | two ] *", "ARG_TEXT"));
  ASSERT_EQ(vm::InitParser(path.c_str(), nullptr, true), 1);
  ASSERT_EQ(vm::InitParser(path.c_str(), nullptr, false), 1);
  // Patterns added after start-up (as indexed programs are) find the start-up
  // sizes: 2 first words counted and 100 spare.
  for (int i = 0; i < 101; ++i) vm::ParseTemplate(nullptr, ("w" + std::to_string(i)).c_str(), "cmd.exe", false);
  ASSERT_EQ(vm::InitParser(nullptr, nullptr, false), 1);  // sorts the first level again
  EXPECT_EQ(vm::FirstLevelCount(), 102);
  EXPECT_TRUE(log_.Contains("Num of first entries is more than 102\n"));
  EXPECT_EQ(vm::FindFirstWord("w100"), nullptr);
  EXPECT_STREQ(vm::FindFirstWord("w99")->Command, "cmd.exe");
}

// A missing file makes InitParser return -1 and log this exact text.
TEST_F(TemplateTreeTest, MissingLexFile) {
  std::string missing = dir_.File("none.xml");
  EXPECT_EQ(vm::InitParser(missing.c_str(), nullptr, true), -1);
  EXPECT_TRUE(log_.Contains("error openning " + missing + " for reading\n"));
}

}  // namespace
