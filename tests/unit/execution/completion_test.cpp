#include "execution/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "execution/sentence_queue.h"
#include "execution/working_dirs.h"
#include "language/catalogue.h"
#include "language/string_table.h"
#include "language/init_parser.h"
#include "language/program_matcher.h"
#include "language/template_tree.h"
#include "language/vocabulary.h"
#include "language/words.h"
#include "support/current_folder_edge.h"
#include "support/data_locations.h"
#include "support/log.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

using vmtest::CmdBlock;
using vmtest::TemplateBlock;

// One completion as the bar would list it.
struct Shown {
  int kind;
  std::string text;
  std::string detail;
  bool operator==(const Shown& o) const { return kind == o.kind && text == o.text && detail == o.detail; }
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{" << s.kind << ", \"" << s.text << "\", \"" << s.detail << "\"}";
}

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string lang = vmtest::WriteEnveloped(dir_, "lang.xml", vmtest::LangText({{50002, "Type a command"}}));
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
    std::string cmds = vmtest::WriteEnveloped(
        dir_, "Cmds.xml",
        CmdBlock("CM_EMAIL", 0, "EXE_EMAIL",
                 {{"Recipient", "ARG_EMAIL_ADDRESS", "COND_MANDATORY"}, {"Subject", "ARG_SUBJECT", "COND_POSSIBLE"}},
                 "Send e-mail", "", "") +
            CmdBlock("CM_LAUNCH_EMAIL", 0, "EXE_EMAIL", {}, "Open the mail client", "", "") +
            CmdBlock("CM_FILEOPEN", 0, "EXE_SHELL", {{"File", "ARG_FILE", "COND_POSSIBLE"}}, "Open a file", "", "") +
            CmdBlock("CM_REMAINDER", 0, "EXE_EMAIL",
                     {{"What", "ARG_TEXT", "COND_MANDATORY"}, {"When", "ARG_TIME", "COND_POSSIBLE"}}, "Reminder", "",
                     "") +
            CmdBlock("CM_LOGOUT", 0, "EXE_SYS", {}, "Log off", "", ""));
    ASSERT_EQ(vm::LoadCmds(cmds.c_str()), 1);
  }
  void TearDown() override {
    vm::FreeParser();
    vm::Seam<vm::CurrentFolderEdge>::Get().Set(keptFolder_);
  }

  // Builds the tree of the templates below, then adds the given programs as the
  // program index adds them: each name's path marked with its command line, and
  // the name given to the matcher. The
  // pool keeps room for the few words below level 0 they need (the sizing pass
  // counts every token of the templates, also the first words, which take none).
  void Build(std::vector<std::pair<std::string, std::string>> programs = {}) {
    programs_ = std::move(programs);
    std::string lex = vmtest::WriteEnveloped(
        dir_, "Lex.xml",
        TemplateBlock("CM_EMAIL", "send mail to * about *", "ARG_EMAIL_ADDRESS ARG_SUBJECT") +
            TemplateBlock("CM_LAUNCH_EMAIL", "open mail", "") + TemplateBlock("CM_FILEOPEN", "open *", "ARG_FILE") +
            TemplateBlock("CM_REMAINDER", "remind me to *", "ARG_TEXT") +
            TemplateBlock("CM_REMAINDER", "remind me * at *", "ARG_TEXT ARG_TIME") +
            TemplateBlock("CM_LOGOUT", "log off", ""));
    ASSERT_EQ(vm::InitParser(lex.c_str(), nullptr, true), 1);
    ASSERT_EQ(vm::InitParser(lex.c_str(), nullptr, false), 1);
    for (const auto& [name, commandLine] : programs_) {
      ASSERT_EQ(vm::ParseTemplate(nullptr, name.c_str(), commandLine.c_str(), false), 1);
      vm::ProgramName program;
      program.name = name.c_str();
      program.length = name.size();
      program.commandLine = commandLine.c_str();
      ASSERT_TRUE(vm::AddProgramName(program));
    }
    vm::FinishProgramNames(0);
    ASSERT_EQ(vm::InitParser(nullptr, nullptr, false), 1);  // sorts the first level again
    ASSERT_FALSE(log_.Contains("Num of first entries is more than")) << "no room for the test's programs";
    ASSERT_FALSE(log_.Contains("Num Of pool Entries is more than")) << "no room for the test's programs";
  }

  // Makes a folder of the test with these files (and a sub-folder) the current one.
  void UseFolder(const std::vector<std::string>& files) {
    for (const std::string& name : files) vmtest::WriteFileBytes(folder_.File(name), "");
    ASSERT_EQ(vm::MakeDir(folder_.File("notesdir").c_str()), 1);
    vm::WorkingDirsInit();
    ASSERT_EQ(vm::ChangeWorkingDir(folder_.path().c_str()), 1);
  }

  // What GetNextAutoComplit lists for text, in order.
  std::vector<Shown> Complete(const char* text, int max = vm::kMaxCompletions) {
    vm::CompletionResult results[vm::kMaxCompletions] = {};
    int n = vm::GetNextAutoComplit(text, results, max);
    return Listed(results, n);
  }

  // What GetTypeCompletion writes for text, in the order found.
  std::vector<Shown> TypeComplete(const char* text, int max) {
    static char buffers[vm::kMaxCompletions][vm::kCompletionTextSize];
    memset(buffers, 0, sizeof buffers);
    vm::CompletionResult results[vm::kMaxCompletions] = {};
    for (int i = 0; i < max; ++i) results[i].text = buffers[i];
    int n = vm::GetTypeCompletion(text, results, max);
    return Listed(results, n);
  }

  static std::vector<Shown> Listed(const vm::CompletionResult* results, int n) {
    std::vector<Shown> out;
    for (int i = 0; i < n; ++i) {
      out.push_back({results[i].kind, results[i].text != nullptr ? results[i].text : "(none)",
                     results[i].detail != nullptr ? results[i].detail : "(none)"});
    }
    return out;
  }

  static std::vector<std::string> Texts(const std::vector<Shown>& shown) {
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.text);
    return out;
  }

  // Programs "<prefix>00" .. "<prefix>NN", each started by "<name>.exe".
  static std::vector<std::pair<std::string, std::string>> Numbered(const std::string& prefix, int count) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < count; ++i) {
      std::string name = prefix + (i < 10 ? "0" : "") + std::to_string(i);
      out.push_back({name, "C:\\Programs\\" + name + ".exe"});
    }
    return out;
  }

  static std::string CurrentFolder() {
    std::string folder;
    vm::Seam<vm::CurrentFolderEdge>::Get().Get(folder);
    return folder;
  }

  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
  vmtest::ScopedTempDir folder_;
  vmtest::ScriptedUi ui_;
  std::vector<std::pair<std::string, std::string>> programs_;
  std::string keptFolder_ = CurrentFolder();
};

TEST_F(CompletionTest, SentencesOfTheTree) {
  Build();
  const std::vector<Shown> email = {{vm::CM_EMAIL, "send mail to <ARG> about <ARG> ", "Send e-mail"}};
  const struct {
    const char* text;
    std::vector<Shown> expected;
  } cases[] = {
      {"s", email},
      {"se", email},
      {"send", email},
      {"send ", email},
      {"SEND M", email},
      {"send mail to", email},
      {"send mail to Bob a", {{vm::CM_EMAIL, "send mail to Bob about <ARG> ", "Send e-mail"}}},
      {"send mail to John Smith a", {{vm::CM_EMAIL, "send mail to John Smith about <ARG> ", "Send e-mail"}}},
      // A whole sentence's entry names its reading.
      {"send mail to Bob about lunch plans",
       {{vm::CM_EMAIL, "send mail to Bob about lunch plans ", "Send e-mail \xE2\x80\x94 Bob; lunch plans"}}},
      // A free text keeps the words that fit into its 31 bytes.
      {"send mail to Alexander Bartholomew Christopherson a",
       {{vm::CM_EMAIL, "send mail to Alexander Bartholomew about <ARG> ", "Send e-mail"}}},
      // Only the last typed word may be the beginning of a word.
      {"se mail", {}},
      {"send ma to", {}},
      {"send mail x", {}},
      // An exact word and "*" both take "m"; "mail" also begins with it.
      {"open m",
       {{vm::CM_FILEOPEN, "open m ", "Open a file \xE2\x80\x94 m"},
        {vm::CM_LAUNCH_EMAIL, "open mail ", "Open the mail client"}}},
      {"open",
       {{vm::CM_FILEOPEN, "open <ARG> ", "Open a file"}, {vm::CM_LAUNCH_EMAIL, "open mail ", "Open the mail client"}}},
      // "to" was made before "*" under "me": the "*" further on still takes the word.
      {"remind me xyz", {{vm::CM_REMAINDER, "remind me xyz at <ARG> ", "Reminder"}}},
      {"remind me t",
       {{vm::CM_REMAINDER, "remind me t at <ARG> ", "Reminder"},
        {vm::CM_REMAINDER, "remind me to <ARG> ", "Reminder"}}},
      // A template on the way is listed, also with typed words left over.
      {"log off now", {{vm::CM_LOGOUT, "log off ", "Log off"}}},
      // No first word begins with the first typed word.
      {"xyz", {}},
      {"x", {}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Complete(c.text), c.expected) << "\"" << c.text << "\"";
}

// The parser passes an opening over ("please send ..."), so completion lists the
// sentences of the rest, after the opening as typed; an opening alone, or one
// that a pattern itself starts with, is completed as it stands.
TEST_F(CompletionTest, AnOpeningIsCompletedPast) {
  Build();
  ASSERT_EQ(vm::LoadWords(vmtest::WriteEnveloped(dir_, "Words.xml",
                                                 "<Section>\n<SectionName>Openings</>\n<WordNum>3</>\n"
                                                 "<Word>please</>\n<Word>could you</>\n<Word>log</>\n</Section>\n")
                              .c_str()),
            1);
  const std::vector<Shown> email = {{vm::CM_EMAIL, "Please send mail to <ARG> about <ARG> ", "Send e-mail"}};
  EXPECT_EQ(Complete("Please se"), email);
  EXPECT_EQ(Complete("could you send mail to Bob a"),
            (std::vector<Shown>{{vm::CM_EMAIL, "could you send mail to Bob about <ARG> ", "Send e-mail"}}));
  EXPECT_EQ(Complete("please"), std::vector<Shown>{});
  EXPECT_EQ(Complete("log off"), (std::vector<Shown>{{vm::CM_LOGOUT, "log off ", "Log off"}}));
}

// The typed sentence's own entry comes first, naming its reading; a sentence the
// parser reads past a filler has no entry of the tree's walk and gets one. While
// a sentence is in hand the parser's records are its own, and details stay the
// commands' names.
TEST_F(CompletionTest, TheTypedSentenceShowsItsReading) {
  Build();
  ASSERT_EQ(vm::LoadWords(vmtest::WriteEnveloped(dir_, "Words.xml",
                                                 "<Section>\n<SectionName>Fillers</>\n<WordNum>1</>\n"
                                                 "<Word>the</>\n</Section>\n")
                              .c_str()),
            1);
  EXPECT_EQ(Complete("send the mail to ann about tea"),
            (std::vector<Shown>{{vm::CM_EMAIL, "send the mail to ann about tea ", "Send e-mail \xE2\x80\x94 ann; tea"}}));
  // The parser's records belong to a sentence in hand: the list stays as the walk made it.
  std::vector<Shown> inHand;
  vm::HandleAsSentence([&] { inHand = Complete("send the mail to ann about tea"); });
  EXPECT_EQ(inHand, (std::vector<Shown>{}));
  vm::HandleAsSentence([&] { inHand = Complete("send mail to ann about tea"); });
  EXPECT_EQ(inHand, (std::vector<Shown>{{vm::CM_EMAIL, "send mail to ann about tea ", "Send e-mail"}}));
}

// A sentence the parser reads as a program puts that program's entry first: the
// one the matcher listed, or one of its own.
TEST_F(CompletionTest, ASentenceReadAsAProgramPutsItFirst) {
  Build({{"notepad", "C:\\Windows\\notepad.exe"}, {"note", "C:\\Note\\note.exe"}});
  EXPECT_EQ(Complete("notepad"), (std::vector<Shown>{{vm::KIND_PROGRAM, "notepad ", "C:\\Windows\\notepad.exe"}}));
  EXPECT_EQ(Complete("notepad todo.txt"),
            (std::vector<Shown>{{vm::KIND_PROGRAM, "notepad todo.txt ", "C:\\Windows\\notepad.exe"}}));
}

TEST_F(CompletionTest, ProgramsShowTheirCommandLine) {
  Build({{"notepad", "C:\\Windows\\notepad.exe"}, {"Notes Manager", "C:\\Notes\\notes.exe"}});
  // "notes" is "notep" with one letter changed: a near miss, after the name it begins.
  EXPECT_EQ(Complete("notep"), (std::vector<Shown>{{vm::KIND_PROGRAM, "notepad ", "C:\\Windows\\notepad.exe"},
                                                   {vm::KIND_PROGRAM, "Notes Manager ", "C:\\Notes\\notes.exe"}}));
  EXPECT_EQ(Complete("no"), (std::vector<Shown>{{vm::KIND_PROGRAM, "notepad ", "C:\\Windows\\notepad.exe"},
                                                {vm::KIND_PROGRAM, "Notes Manager ", "C:\\Notes\\notes.exe"}}));
  EXPECT_EQ(Complete("notes m"), (std::vector<Shown>{{vm::KIND_PROGRAM, "Notes Manager ", "C:\\Notes\\notes.exe"}}));
}

TEST_F(CompletionTest, ListIsSortedWithoutRegardToCase) {
  UseFolder({"cherry", "Cabbage", "carrot", "Celery"});
  EXPECT_EQ(Texts(Complete("c")), (std::vector<std::string>{"Cabbage", "carrot", "Celery", "cherry"}));
  // Programs equal in every other way, too.
  Build({{"cherry", "c.exe"}, {"Cabbie", "c.exe"}, {"carrot", "c.exe"}, {"Celery", "c.exe"}});
  EXPECT_EQ(Texts(Complete("ce")), (std::vector<std::string>{"Celery ", "Celery"}));
  EXPECT_EQ(Texts(Complete("c")).front(), "Cabbie ");
}

TEST_F(CompletionTest, LimitsFollowTheLengthInBytes) {
  auto programs = Numbered("na", 40);
  for (auto& p : Numbered("\xC3\xA9", 40)) programs.push_back(p);  // "é": one character, two bytes
  Build(programs);
  const struct {
    const char* text;
    int max;
    size_t expected;
  } cases[] = {
      {"n", 100, 10},   {"na", 100, 30}, {"\xC3\xA9", 100, 30}, {"na ", 100, 40},  // three bytes: the caller's max
      {"na0", 100, 13},  // all there are: "na00".."na09", then "na10", "na20", "na30" by their letters
      {"na", 20, 20},  // never more than the caller has room for
      {"n", 5, 5},      {"na", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Complete(c.text, c.max).size(), c.expected) << c.text << " " << c.max;
}

TEST_F(CompletionTest, TheLastPlaceHoldsTheLastMatchFound) {
  Build(Numbered("ma", 40));
  std::vector<Shown> found = TypeComplete("ma", 30);
  ASSERT_EQ(found.size(), 30u);
  EXPECT_EQ(found[28].text, "ma28 ");
  EXPECT_EQ(found[29], (Shown{vm::KIND_PROGRAM, "ma39 ", "C:\\Programs\\ma39.exe"}));
  // The list under the input takes programs from the matcher: the first 30 in their order.
  std::vector<std::string> listed = Texts(Complete("ma"));
  ASSERT_EQ(listed.size(), 30u);
  EXPECT_EQ(listed[28], "ma28 ");
  EXPECT_EQ(listed[29], "ma29 ");
  // A single place is rewritten by every match.
  EXPECT_EQ(Texts(TypeComplete("ma", 1)), (std::vector<std::string>{"ma39 "}));
  EXPECT_EQ(TypeComplete("ma", 0).size(), 0u);
}

// A full list is finished by looking for the last match from the end, unless the
// walk is being logged: the list must come out the same either way.
TEST_F(CompletionTest, AFullListComesOutTheSameWhateverTheLogLevel) {
  auto programs = Numbered("na", 40);
  for (auto& p : Numbered("o", 13)) programs.push_back(p);  // before "open" in the table
  Build(programs);
  // A first word whose path ends nowhere: found, but it writes nothing.
  EXPECT_EQ(vm::ParseTemplate(nullptr, "nothing a b c d e f g h i j", "x.exe", false), 0);
  ASSERT_EQ(vm::InitParser(nullptr, nullptr, false), 1);
  for (const char* text : {"n", "na", "na ", "no", "o", "op"}) {
    for (int max : {1, 5, 10}) {
      vm::SetDebugLevel(1);
      std::vector<Shown> quiet = TypeComplete(text, max);
      vm::SetDebugLevel(3);
      std::vector<Shown> logged = TypeComplete(text, max);
      EXPECT_EQ(quiet, logged) << text << " " << max;
    }
  }
  vm::SetDebugLevel(1);
  EXPECT_EQ(TypeComplete("n", 10).back().text, "na39 ");
  EXPECT_EQ(TypeComplete("o", 10).back(), (Shown{vm::CM_FILEOPEN, "open <ARG> ", "Open a file"}));
}

TEST_F(CompletionTest, ResultsUseTheCompletionAreaFilledAnewEachTime) {
  Build(Numbered("na", 40));
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  ASSERT_EQ(vm::GetNextAutoComplit("na", results, vm::kMaxCompletions), 30);
  for (int i = 0; i < 30; ++i) {
    EXPECT_GE(results[i].text, vm::CompletionArea()[0]);
    EXPECT_LT(results[i].text, vm::CompletionArea()[30]);
  }
  ASSERT_EQ(vm::GetNextAutoComplit("log o", results, vm::kMaxCompletions), 1);
  EXPECT_STREQ(results[0].text, "log off ");
  EXPECT_EQ(results[0].text, vm::CompletionArea()[0]);
  for (int i = 1; i < vm::kMaxCompletions; ++i) ASSERT_EQ(vm::CompletionArea()[i][0], '\0') << i;
}

TEST_F(CompletionTest, PromptIsPostedFirst) {
  Build();
  Complete("se");
  Complete("xyz");
  EXPECT_EQ(ui_.Posts(), (std::vector<vmtest::PostedRequest>{{vm::RES_RESULT_LINE, "Type a command"},
                                                             {vm::RES_RESULT_LINE, "Type a command"}}));
}

TEST_F(CompletionTest, LogLines) {
  Build();
  vm::SetDebugLevel(3);
  log_.Clear();
  Complete("log o");
  std::vector<std::string> lines = log_.Lines();
  const std::vector<std::string> expected = {
      "GetTypeCompletion log o \n",
      "AddPossibleStrigs log log\n",
      "AddPossibleStrigs off log\n",
      "\t\t\t0: |log off |\n",
  };
  for (const std::string& line : expected) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST_F(CompletionTest, TooManyWordsGiveNothing) {
  Build();
  std::string text = "send";
  for (int i = 1; i < 49; ++i) text += " w";
  EXPECT_EQ(TypeComplete(text.c_str(), 10).size(), 0u);  // 49 words: the pattern has ended long before
  EXPECT_FALSE(log_.Contains("ChopWords: To many words\n"));
  EXPECT_EQ(TypeComplete((text + " w").c_str(), 10).size(), 0u);
  EXPECT_TRUE(log_.Contains("ChopWords: To many words\n"));
}

TEST_F(CompletionTest, FileNamesFollowTheSentences) {
  Build({{"notepad", "C:\\Windows\\notepad.exe"}, {"xylophone", "C:\\Music\\xylo.exe"}});
  UseFolder({"notes.txt", "Notebook.one", "report.docx", "xyz.txt"});
  // A program whose name the text begins comes before them.
  EXPECT_EQ(Complete("no"), (std::vector<Shown>{{vm::KIND_PROGRAM, "notepad ", "C:\\Windows\\notepad.exe"},
                                                {vm::KIND_FILE, "Notebook.one", "(none)"},
                                                {vm::KIND_FILE, "notes.txt", "(none)"}}));
  // No first word begins with "xyz": the file is still there.
  EXPECT_EQ(Complete("xyz"), (std::vector<Shown>{{vm::KIND_FILE, "xyz.txt", "(none)"}}));
  EXPECT_EQ(Complete("xy"), (std::vector<Shown>{{vm::KIND_PROGRAM, "xylophone ", "C:\\Music\\xylo.exe"},
                                                {vm::KIND_FILE, "xyz.txt", "(none)"}}));
  EXPECT_EQ(Complete("report.docx"), (std::vector<Shown>{{vm::KIND_FILE, "report.docx", "(none)"}}));
}

// The sentences of the tree come first and file names take the places left;
// programs leave at least half of the places to them while there are any.
TEST_F(CompletionTest, FileNamesTakeThePlacesLeftAndProgramsLeaveHalf) {
  auto kinds = [](const std::vector<Shown>& listed, int kind) {
    return std::count_if(listed.begin(), listed.end(), [kind](const Shown& s) { return s.kind == kind; });
  };
  Build(Numbered("na", 9));
  UseFolder({"na-one.txt", "na-two.txt"});
  std::vector<Shown> listed = Complete("n");
  ASSERT_EQ(listed.size(), 10u);
  EXPECT_EQ(kinds(listed, vm::KIND_FILE), 2);
  EXPECT_EQ(kinds(listed, vm::KIND_PROGRAM), 8);
  EXPECT_EQ(Complete("na").size(), 11u);
  Build(Numbered("na", 40));
  listed = Complete("n");
  EXPECT_EQ(kinds(listed, vm::KIND_FILE), 2);
  EXPECT_EQ(kinds(listed, vm::KIND_PROGRAM), 8);
  // Sentences fill the places before file names do.
  listed = Complete("o");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(Texts(listed), (std::vector<std::string>{"open <ARG> ", "open mail "}));
  Build(Numbered("o", 13));
  listed = Complete("o");
  ASSERT_EQ(listed.size(), 10u);
  EXPECT_EQ(kinds(listed, vm::KIND_PROGRAM), 8);
  EXPECT_EQ(Texts(listed)[8], "open <ARG> ");
}

TEST_F(CompletionTest, FoldersOfACdSentence) {
  UseFolder({"notes.txt"});
  ASSERT_EQ(vm::MakeDir(folder_.File("novels").c_str()), 1);
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  int32_t width = -1;
  int n = vm::GetDirs(u"cd no", results, vm::kMaxCompletions, &width);
  ASSERT_EQ(n, 2);
  std::vector<std::string> texts{results[0].text, results[1].text};
  std::sort(texts.begin(), texts.end());
  const std::string notes = "cd " + folder_.File("notesdir") + "\\";
  EXPECT_EQ(texts, (std::vector<std::string>{notes, "cd " + folder_.File("novels") + "\\"}));
  EXPECT_EQ(width, static_cast<int32_t>(notes.size()));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(results[i].kind, vm::KIND_FOLDER);
    EXPECT_EQ(results[i].detail, nullptr);
    EXPECT_EQ(results[i].text, vm::CompletionArea()[i]);
  }
  EXPECT_EQ(vm::GetDirs(u"cd notesdir", results, 1, &width), 1);
  EXPECT_EQ(vm::GetDirs(u"cd xyz", results, vm::kMaxCompletions, &width), 0);
  EXPECT_EQ(width, 0);
  // Anything else is for the type completion.
  for (const char16_t* text : {u"send mail", u"cd", u"cdx no", u""}) {
    EXPECT_EQ(vm::GetDirs(text, results, vm::kMaxCompletions, &width), vm::kNotFolderCommand);
  }
}

TEST_F(CompletionTest, FolderCompletionCatchesUnexpectedFailures) {
  struct ThrowingFolder : vm::CurrentFolderEdge {
    bool Get(std::string&) override { return false; }
    int Set(const std::string&) override { return -1; }
    bool SelectDrive(int) override { return false; }
    bool FullPath(const std::string&, std::string&, size_t) override { throw std::runtime_error("no folder"); }
  } throwing;
  vm::ScopedSeam<vm::CurrentFolderEdge> use(throwing);
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  int32_t width = -1;
  EXPECT_EQ(vm::GetDirs(u"cd somewhere", results, vm::kMaxCompletions, &width), vm::kNotFolderCommand);
  EXPECT_TRUE(log_.Contains("GetDirs:: Unknown Exception\n"));
}

// A hand-made chain of nodes deeper than any template can be.
class DeepChain {
 public:
  DeepChain(int length, const char* word) : nodes_(static_cast<size_t>(length)) {
    for (int i = 0; i < length; ++i) {
      vm::WordNode& n = nodes_[static_cast<size_t>(i)];
      n.WordPos = i;
      vm::CopyBounded(n.Word, sizeof n.Word, word);
      n.pChild = i + 1 < length ? &nodes_[static_cast<size_t>(i) + 1] : nullptr;
    }
    record_.command = vm::CM_LOGOUT;
    nodes_.back().pTmplEntry = &record_;
  }
  const vm::WordNode* first() const { return nodes_.data(); }

 private:
  std::vector<vm::WordNode> nodes_;
  vm::CmdTemplate record_{};
};

TEST_F(CompletionTest, TheWalkStopsFiftyLevelsDown) {
  vm::SetDebugLevel(3);
  char word[] = "x";
  char* words[] = {word, nullptr};
  vm::CompletionPieces pieces;
  char text[vm::kCompletionTextSize] = "";
  vm::CompletionResult result{0, text, nullptr};

  DeepChain fifty(50, "x");  // depths 0 to 49
  int count = 0;
  vm::AddPossibleStrigs(fifty.first(), words, 1, 0, 0, pieces, count, &result, 1);
  EXPECT_EQ(count, 0);  // the one place was written, and the count stepped back
  EXPECT_EQ(std::string(text).size(), 100u);
  EXPECT_EQ(result.kind, vm::CM_LOGOUT);
  EXPECT_STREQ(result.detail, "Log off");
  EXPECT_FALSE(log_.Contains("too deep"));

  DeepChain sixty(60, "x");
  text[0] = '\0';
  result.kind = -1;
  count = 0;
  vm::AddPossibleStrigs(sixty.first(), words, 1, 0, 0, pieces, count, &result, 1);
  EXPECT_EQ(count, 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(result.kind, -1);
  EXPECT_TRUE(log_.Contains("AddPossibleStrigs TreeDepth 50 too deep \n"));
}

TEST_F(CompletionTest, AResultEndsWithTheLastPieceThatFits) {
  char word[] = "abcdefghi";
  char* words[] = {word, nullptr};
  vm::CompletionPieces pieces;
  char text[vm::kCompletionTextSize] = "";
  vm::CompletionResult result{0, text, nullptr};
  DeepChain chain(12, "abcdefghij");  // 12 pieces of 11 bytes with their blanks
  int count = 0;
  vm::AddPossibleStrigs(chain.first(), words, 1, 0, 0, pieces, count, &result, 5);
  EXPECT_EQ(count, 1);
  std::string expected;
  for (int i = 0; i < 11; ++i) expected += "abcdefghij ";
  EXPECT_EQ(text, expected);  // 121 bytes; a twelfth piece would pass 127
}

TEST_F(CompletionTest, UnexpectedFailuresAreCaught) {
  struct ThrowingUi : vmtest::QuietUi {
    void Post(int, const char*) override { throw std::runtime_error("the bar is gone"); }
  } throwing;
  vm::ScopedSeam<vm::UiPort> use(throwing);
  Build();
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  EXPECT_EQ(vm::GetNextAutoComplit("se", results, vm::kMaxCompletions), 0);
  EXPECT_TRUE(log_.Contains("GetNextAutoComplit:: Unknown Exception\n"));
}

std::u16string Extend(const std::u16string& text, const std::vector<std::u16string>& entries, size_t outSize = 260) {
  std::vector<const char16_t*> pointers;
  for (const std::u16string& e : entries) pointers.push_back(e.c_str());
  std::vector<char16_t> out(outSize, u'#');
  int32_t n =
      vm::ExtendCompletion(text.c_str(), pointers.data(), static_cast<int>(pointers.size()), out.data(), outSize);
  if (n == 0) return u"";
  std::u16string result(out.data(), static_cast<size_t>(n));
  EXPECT_EQ(out[static_cast<size_t>(n)], u'\0') << "the extension ends after its length";
  return result;
}

TEST(ExtendCompletion, Table) {
  const struct {
    std::u16string text;
    std::vector<std::u16string> entries;
    std::u16string expected;
  } cases[] = {
      {u"no", {u"Notepad", u"notes"}, u"note"},
      {u"NO", {u"Notepad", u"notes"}, u"Note"},  // the last typed character takes the entry's case
      {u"no", {u"notepad", u"NOTES"}, u"note"},
      {u"note", {u"Notepad", u"notes"}, u"note"},
      {u"no", {u"Notepad"}, u"notepad"},        // the characters before the last keep their case
      {u"no", {u"Note", u"Notepad"}, u"note"},  // the shorter entry ends the extension
      {u"no",
       {u"n", u"Notepad", u"notes"},
       u"note"},                             // entries shorter than the text before the reference take no part
      {u"no", {u"Notepad", u"n"}, u"no"},    // a later one ending at the last typed character stops it
      {u"not", {u"Notepad", u"n"}, u"not"},  // and one ending before it
      {u"se", {u"send mail to <ARG> about <ARG> "}, u"send mail to "},                             // never past "<"
      {u"cd C:\\w", {u"cd C:\\Windows\\System\\", u"cd C:\\Windows\\Temp\\"}, u"cd C:\\Windows"},  // nor "\"
      {u"cd C:\\Windows", {u"cd C:\\Windows\\System\\"}, u"cd C:\\Windows"},
      {u"wea", {u"weather <ARG> ", u"winepath ", u"Weather in <ARG> "}, u"weather "},  // a program found
      {u"wea", {u"winepath ", u"weather "}, u"weather "},  // for other letters takes no part
      {u"wea", {u"winepath "}, u"wea"},
      {u"no", {}, u"no"},
      {u"", {u"Notepad"}, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extend(c.text, c.entries), c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(ExtendCompletion, StaysInsideItsOutput) {
  EXPECT_EQ(Extend(u"no", {u"Notepad", u"Notepads"}, 5), u"note");
  EXPECT_EQ(Extend(u"notepad", {u"Notepad"}, 4), u"not");
  char16_t out[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(vm::ExtendCompletion(u"no", nullptr, 0, out, 4), 2);
  EXPECT_EQ(std::u16string(out), u"no");
}

}  // namespace
