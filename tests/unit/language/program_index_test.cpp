// The program index and the shell history, over folders of empty files in a
// test's own folders and the history files in its per-user folder.
#include "language/program_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_env.h"
#include "language/index_folders.h"
#include "language/lex_builder.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "language/vocabulary.h"
#include "language/words.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/seam.h"

namespace {

using vmtest::ScopedRegValue;
using vmtest::ScopedTempDir;

using vmtest::kShellFolders;

class ProgramIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string words = vmtest::WriteEnveloped(dir_, "Words.xml",
                                               "<Section>\n<SectionName>Jump</>\n<WordNum>1</>\n<Word>acme</>\n"
                                               "</Section>\n<Section>\n<SectionName>NoInterest</>\n<WordNum>1</>\n"
                                               "<Word>uninstall</>\n</Section>\n");
    ASSERT_EQ(vm::LoadWords(words.c_str()), 1);
    lex_ = vmtest::WriteEnveloped(dir_, "Lex.xml", vmtest::LexBlock("CM_CALC", "calculate *", "ARG_CALC_INPUT"));
  }
  void TearDown() override { vm::FreeParser(); }

  void Touch(const ScopedTempDir& dir, const std::string& name) { vmtest::WriteFileBytes(dir.File(name), ""); }
  std::string History(const char* name) { return vmtest::ReadFileBytes(log_.folder() + name); }
  void WriteHistory(const char* name, const std::string& text) { vmtest::WriteFileBytes(log_.folder() + name, text); }

  int Build(const char* personal = "") {
    if (vm::InitParser(lex_.c_str(), personal, true) != 1) return -1;
    return vm::InitParser(lex_.c_str(), personal, false);
  }
  // The command line on the node a name's words lead to, or "" when none.
  static std::string CommandOf(const std::vector<std::string>& words) {
    vm::WordNode* node = vm::FindFirstWord(words[0].c_str());
    for (size_t i = 1; node != nullptr && i < words.size(); ++i) {
      vm::WordNode* c = node->pChild;
      while (c != nullptr && words[i] != c->Word) c = c->pNeighbor;
      node = c;
    }
    return node != nullptr && node->Command != nullptr ? node->Command : "";
  }

  vmtest::ScopedLog log_;
  ScopedTempDir dir_;
  std::string lex_;
  vmtest::OwnIndexFolders folders_;
  vmtest::NoSystemFolders& system_ = folders_.system;
};

TEST_F(ProgramIndexTest, EachFolderKindGivesItsNames) {
  ScopedTempDir desktop, programs, windows, onPath, own;
  ScopedRegValue d{vm::RegRoot::CurrentUser, kShellFolders, "Desktop", desktop.path()};
  ScopedRegValue p{vm::RegRoot::CurrentUser, kShellFolders, "Programs", programs.path()};
  system_.windows = windows.path();
  system_.pathVariable = onPath.path() + "\\;" + windows.path() + ";;";
  Touch(desktop, "report.doc");
  vm::MakeDir(programs.File("Acme Tools").c_str());
  Touch(programs, "Acme Tools\\Acme Writer.lnk");
  Touch(programs, "Uninstall Writer.lnk");
  Touch(programs, "readme.txt");
  Touch(windows, "notepad.exe");
  Touch(windows, "notepad.ini");
  Touch(onPath, "tool.bat");
  Touch(onPath, "ignored.txt");
  Touch(own, "daily.scr");

  ASSERT_EQ(Build(own.path().c_str()), 1);
  struct Case {
    std::vector<std::string> words;
    std::string command;
  };
  const Case cases[] = {
      {{"report.doc"}, desktop.File("report.doc")},                // the desktop keeps extensions
      {{"Writer"}, programs.File("Acme Tools\\Acme Writer.lnk")},  // sub-folder, Jump word dropped
      {{"notepad"}, windows.File("notepad.exe")},
      {{"notepad.ini"}, ""},
      {{"tool"}, onPath.File("tool.bat")},
      {{"ignored"}, ""},
      {{"daily"}, own.File("daily.scr")},
      {{"Uninstall"}, ""},  // a NoInterest word keeps the shortcut out
      {{"readme"}, ""},     // not a shortcut
  };
  for (const Case& c : cases) EXPECT_EQ(CommandOf(c.words), c.command) << c.words[0];
  // The Windows folder named again in "%path%" is scanned once, so its programs
  // take one entry each in the buffer.
  EXPECT_FALSE(log_.Contains("template already in use"));
  EXPECT_EQ(vm::FindFirstWord("calculate")->pChild->pTmplEntry->command, vm::CM_CALC);
}

TEST_F(ProgramIndexTest, TheBufferIsSizedForWhatWasCountedAndAFullOneStopsAFolder) {
  ScopedTempDir programs;
  ScopedRegValue p{vm::RegRoot::CurrentUser, kShellFolders, "Programs", programs.path()};
  Touch(programs, "first.lnk");
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(vm::CommandLinesCounted(), programs.File("first.lnk").size() + 2);
  EXPECT_EQ(vm::CommandLinesCapacity(), vm::CommandLinesCounted() + vm::kCommandLineSpare);

  // Programs installed after the start fill the spare room; once it is used up
  // the scan stops with its log lines and what was stored stays intact.
  const int many = static_cast<int>(vm::kCommandLineSpare / (programs.path().size() + 12)) + 5;
  for (int i = 0; i < many; ++i) Touch(programs, "p" + std::to_string(100000 + i) + ".lnk");
  ASSERT_EQ(vm::InitParser(nullptr, "", false), 1);
  EXPECT_TRUE(log_.Contains("IncrementSysCount len of sys cmds is more than \n"));
  EXPECT_TRUE(log_.Contains("Failed to increment sys commands\n"));
  int indexed = 0;
  for (int i = 0; i < many; ++i) {
    std::string name = "p" + std::to_string(100000 + i);
    std::string command = CommandOf({name});
    if (command.empty()) continue;
    ++indexed;
    EXPECT_EQ(command, programs.File(name + ".lnk"));
  }
  EXPECT_GT(indexed, 0);
  EXPECT_LT(indexed, many);
}

TEST_F(ProgramIndexTest, TheMergeKeepsTheNewestOfEachNameNewestFirst) {
  ScopedTempDir docs;
  Touch(docs, "a.txt");
  Touch(docs, "b.txt");
  WriteHistory("\\RecentShellCmd.txt", "b.txt;" + docs.File("b.txt") + ";300\r\n" + "a.txt;" + docs.File("a.txt") +
                                           ";100\r\n" + "only;two fields\r\n");
  WriteHistory("\\TempShellCmd.txt", "a.txt;" + docs.File("a.txt") + ";500\r\n" + "gone.txt;;600\r\n" + "b.txt;" +
                                         docs.File("b.txt") + ";200\r\n" + std::string(400, 'x') + ";z;1\r\n");
  ASSERT_EQ(Build(), 1);
  // Each keeps its count of starts: a line of three fields counted one; a's newer
  // pending entry adds one, b's older one nothing.
  EXPECT_EQ(History("\\RecentShellCmd.txt"),
            "a.txt;" + docs.File("a.txt") + ";500;200\r\n" + "b.txt;" + docs.File("b.txt") + ";300;100\r\n");
  EXPECT_FALSE(vm::PathExists((log_.folder() + "\\TempShellCmd.txt").c_str()));
  EXPECT_EQ(CommandOf({"a.txt"}), docs.File("a.txt"));

  // Later builds find nothing pending and still know the merged names.
  ASSERT_EQ(vm::InitParser(lex_.c_str(), "", false), 1);
  EXPECT_EQ(CommandOf({"b.txt"}), docs.File("b.txt"));
}

TEST_F(ProgramIndexTest, ACountOfStartsHalvesInAWeekAndGrowsByOneForEachNewerStart) {
  ScopedTempDir docs;
  Touch(docs, "c.txt");
  const std::string c = "c.txt;" + docs.File("c.txt") + ";";
  const int week = 7 * 24 * 3600;
  WriteHistory("\\RecentShellCmd.txt", c + "1000;400\r\n");
  WriteHistory("\\TempShellCmd.txt", c + std::to_string(1000 + week) + "\r\n" + c + std::to_string(1000 + 2 * week) +
                                         "\r\n" + c + "900\r\n");
  ASSERT_EQ(Build(), 1);
  // 4 starts, a week later 2 and one more, a week later 1.5 and one more; the
  // older pending entry adds nothing.
  EXPECT_EQ(History("\\RecentShellCmd.txt"), c + std::to_string(1000 + 2 * week) + ";250\r\n");
}

TEST_F(ProgramIndexTest, AddShellHistoryAppendsOneLineEach) {
  ScopedTempDir docs;
  Touch(docs, "plan.doc");
  vmtest::FixedClock clock(2009, 2, 14, 0, 31);
  vm::ScopedSeam<vm::Clock> useClock(clock);
  const std::string now = std::to_string(static_cast<int>(clock.Now()));
  EXPECT_EQ(vm::AddShellHistory("open plan", docs.File("plan.doc").c_str(), 0, true), 1);
  EXPECT_EQ(vm::AddShellHistory("C:\\x\\old.doc", docs.File("old.doc").c_str(), 77, true), 1);  // gone: no path
  EXPECT_EQ(vm::AddShellHistory("kept.doc", docs.File("kept.doc").c_str(), 88, false), 1);
  ASSERT_EQ(vm::MakeDir(docs.File("Projects").c_str()), 1);
  EXPECT_EQ(vm::AddShellHistory((docs.File("Projects") + "\\").c_str(), docs.File("Projects").c_str(), 99, true), 1);
  // A ";" or a line break would be read back as other fields or another entry.
  EXPECT_EQ(vm::AddShellHistory("a;b", docs.File("plan.doc").c_str(), 0, false), -1);
  const std::string plan = "open plan;" + docs.File("plan.doc") + ";" + now;
  const std::string kept = "kept.doc;" + docs.File("kept.doc") + ";88";
  const std::string projects = "Projects;" + docs.File("Projects") + ";99";
  EXPECT_EQ(History("\\TempShellCmd.txt"), plan + "\r\nold.doc;;77\r\n" + kept + "\r\n" + projects + "\r\n");
  // The entry whose target was gone is dropped by the merge; the rest come newest
  // first, each with its one start.
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(History("\\RecentShellCmd.txt"), plan + ";100\r\n" + projects + ";100\r\n" + kept + ";100\r\n");
  EXPECT_EQ(CommandOf({"open", "plan"}), docs.File("plan.doc"));
}

TEST_F(ProgramIndexTest, AHistoryThatCannotBeWrittenKeepsThePendingEntries) {
  // A folder where the merged file belongs cannot be opened as a file.
  ASSERT_EQ(vm::MakeDir((log_.folder() + "\\RecentShellCmd.txt").c_str()), 1);
  std::string pending = "a.txt;" + dir_.File("Lex.xml") + ";5\r\n";
  WriteHistory("\\TempShellCmd.txt", pending);
  ASSERT_EQ(Build(), 1);
  EXPECT_EQ(History("\\TempShellCmd.txt"), pending);
  EXPECT_TRUE(log_.Contains("Failed to open " + log_.folder() + "\\RecentShellCmd.txt"));
}

}  // namespace

namespace {

TEST_F(ProgramIndexTest, ListingsMadeAheadServeOneCountingPassOnly) {
  ScopedTempDir programs, own;
  ScopedRegValue p{vm::RegRoot::CurrentUser, kShellFolders, "Programs", programs.path()};
  vm::MakeDir(programs.File("Acme Tools").c_str());
  Touch(programs, "Acme Tools\\Acme Writer.lnk");
  Touch(programs, "Painter.lnk");
  Touch(own, "daily.scr");
  {
    vm::ProgramListingPrefetch ahead(own.path().c_str());
    ahead.Wait();
    // Added after the listing: the pass that takes the listings does not see
    // it; the next one, which lists again, does.
    Touch(programs, "Later.lnk");
    Touch(own, "nightly.scr");
    ASSERT_EQ(Build(own.path().c_str()), 1);
    EXPECT_EQ(CommandOf({"Writer"}), programs.File("Acme Tools\\Acme Writer.lnk"));
    EXPECT_EQ(CommandOf({"Painter"}), programs.File("Painter.lnk"));
    EXPECT_EQ(CommandOf({"daily"}), own.File("daily.scr"));
    EXPECT_EQ(CommandOf({"Later"}), "");
    EXPECT_EQ(CommandOf({"nightly"}), "");
    ASSERT_EQ(Build(own.path().c_str()), 1);
    EXPECT_EQ(CommandOf({"Later"}), programs.File("Later.lnk"));
    EXPECT_EQ(CommandOf({"nightly"}), own.File("nightly.scr"));
  }
  // Listings made for another personal folder are not taken.
  ScopedTempDir other;
  vm::ProgramListingPrefetch ahead(other.path().c_str());
  ahead.Wait();
  Touch(programs, "Newest.lnk");
  ASSERT_EQ(Build(own.path().c_str()), 1);
  EXPECT_EQ(CommandOf({"Newest"}), programs.File("Newest.lnk"));
}

}  // namespace
