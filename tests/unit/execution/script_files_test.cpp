/*
 * Tests scripts kept as UTF-16LE files in the Velmarin folder under the documents folder, which
 * the fixture points the registry's Personal value at. Scripts are played by typing their name or
 * through PlayScript with a nesting depth, and written line by line while recording is on. Each
 * played line shows "Working..." and its answer among the UI posts that Shown collects, and pauses
 * 200. Recording asks for a name, asks before replacing an existing script, and has the data
 * loader reload everything once the file is saved.
 */
#include "execution/script_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "execution/data_loader.h"
#include "execution/logic_fixture.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/seam.h"

namespace {

using vmtest::PostedRequest;

// The registry key whose Personal value decides where the Velmarin script folder is.
constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// UTF-16LE without a byte-order mark, as scripts are kept.
std::string Utf16Le(const std::string& utf8) {
  std::string bytes;
  for (char16_t unit : vm::Utf8ToUtf16(utf8.c_str())) {
    // Low byte first: 'A' (0x0041) becomes 0x41 then 0x00.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

class ScriptTest : public vmtest::LogicTest {
 protected:
  void SetUp() override {
    LogicTest::SetUp();
    ASSERT_EQ(vm::MakeDir(folder().c_str()), 1);
    vm::g_Settings.ReportParserError = 0;
  }
  std::string folder() const { return documents_.path() + "\\Velmarin"; }
  void WriteScript(const std::string& file, const std::string& lines) {
    vmtest::WriteFileBytes(folder() + "\\" + file, Utf16Le(lines));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const PostedRequest& p : ui_.Posts()) texts.push_back(p.text);
    return texts;
  }

  vmtest::ScopedTempDir documents_;
  // Declared after documents_, so the value is set once that folder exists and restored before it
  // is removed.
  vmtest::ScopedRegValue personal_{vm::RegRoot::CurrentUser, kShellFolders, "Personal", documents_.path()};
};

TEST_F(ScriptTest, TypingItsNamePlaysItsLines) {
  WriteScript("backup.scr", "## Velmarin Batch File\n2+3\n\ncalculate 2*5\n");
  Type("backup");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Working...", "5", "Working...", "10"}));
  EXPECT_EQ(ui_.pauses, (std::vector<int>{200, 200, 200}));  // the empty line only waits
}

TEST_F(ScriptTest, WhatCountsAsAScript) {
  WriteScript("noheader.scr", "2+3\n");
  WriteScript("empty.scr", "");
  WriteScript("daily.scr.old", "## Velmarin Batch File\n2+3\n");
  WriteScript("spaced.scr", "## Velmarin Batch File\n");
  struct Case {
    const char* name;
    int depth;
    int result;
  };
  // PlayScript gives 0 for a missing file or one without the header line and 1 for an empty one;
  // depth 0 only reports whether the name is found, which trailing spaces do not prevent, and
  // depth 11 is past the nesting limit.
  const Case cases[] = {
      {"missing", 1, 0},   {"noheader", 1, 0},  {"empty", 1, 1},          {"daily.scr.old", 0, 1},
      {"spaced   ", 0, 1}, {"daily.scr", 0, 0}, {"daily.scr.old", 11, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vm::PlayScript(c.name, c.depth), c.result) << c.name << " at " << c.depth;
  }
  EXPECT_TRUE(ui_.pauses.empty());  // depth 0 only looks, an empty script plays nothing
  EXPECT_TRUE(log_.Contains("Passing the maximum nested scripts\n"));
  // An empty script makes its name do nothing at all.
  Type("empty");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ScriptTest, AScriptThatCallsItselfStopsAtTheTenthLevel) {
  WriteScript("again.scr", "## Velmarin Batch File\nagain\n");
  Type("again");
  // Each of ten nested plays pauses for its single line; the next level is refused and logged
  // exactly once.
  EXPECT_EQ(ui_.pauses.size(), 10u);
  int refusals = 0;
  for (const std::string& line : log_.Lines()) refusals += line == "Passing the maximum nested scripts\n";
  EXPECT_EQ(refusals, 1);
  // The eleventh "again" is an ordinary sentence, which nothing understands.
  EXPECT_EQ(Shown(), std::vector<std::string>{"Sorry, I did not understand that"});
}

// The data loader as the program has it, noting what it was asked.
struct NotingLoader : vm::DataLoader {
  int LoadData(int flags) override {
    loads.push_back(flags);
    return 1;
  }
  std::vector<int> loads;
};

TEST_F(ScriptTest, RecordedSentencesPlayBack) {
  NotingLoader loader;
  vm::ScopedSeam<vm::DataLoader> useLoader(loader);
  // The name given at the question; its trailing space does not reach the file, saved as
  // daily.scr.
  ui_.texts = {"daily "};
  vm::ToggleRecording();
  ASSERT_TRUE(vm::IsRecording());
  Type("2+3");
  Type("calculate 1+1");
  vm::HandleUserInput(u"calculate 7", nullptr, 1);  // a script's line is not recorded
  vm::ToggleRecording();
  EXPECT_FALSE(vm::IsRecording());

  EXPECT_EQ(ui_.questions, std::vector<std::string>{"Name of the script"});
  // The header plus the two typed sentences; the line passed with the last argument 1 is left out.
  EXPECT_EQ(vmtest::ReadFileBytes(folder() + "\\daily.scr"), Utf16Le("## Velmarin Batch File\n2+3\ncalculate 1+1\n"));
  EXPECT_EQ(loader.loads, std::vector<int>{vm::LOAD_EVERYTHING});  // the program index finds the script
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"The script is saved"});

  ui_.ClearPosts();
  Type("daily");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Working...", "5", "Working...", "2"}));
}

TEST_F(ScriptTest, AnExistingScriptIsReplacedOnlyWhenTheUserAgrees) {
  NotingLoader loader;
  vm::ScopedSeam<vm::DataLoader> useLoader(loader);
  WriteScript("daily.scr", "## Velmarin Batch File\nold line\n");
  // No keeps the window open for another name; Yes replaces that script.
  ui_.texts = {"daily", "daily"};
  ui_.answers = {vm::ANSWER_NO, vm::ANSWER_YES};
  vm::StartRecording();
  Type("2+3");
  vm::StopRecording();
  // No brings the name question back; Yes overwrites, so the old line is gone.
  EXPECT_EQ(ui_.questions, (std::vector<std::string>{"Name of the script", "Replace the script daily?",
                                                     "Name of the script", "Replace the script daily?"}));
  EXPECT_EQ(vmtest::ReadFileBytes(folder() + "\\daily.scr"), Utf16Le("## Velmarin Batch File\n2+3\n"));

  // Cancelling the name starts nothing.
  ui_.texts.clear();
  vm::StartRecording();
  EXPECT_FALSE(vm::IsRecording());
}

TEST_F(ScriptTest, ALineThatCannotBeWrittenIsToldAndRecordingGoesOn) {
  ui_.texts = {"lost"};
  vm::StartRecording();
  ASSERT_TRUE(vm::IsRecording());
  // The folder goes away under the recording.
  ASSERT_TRUE(vm::DeleteFileUtf8((folder() + "\\lost.scr").c_str()));
  vmtest::ScopedTempDir elsewhere;
  vmtest::ScopedRegValue moved(vm::RegRoot::CurrentUser, kShellFolders, "Personal", elsewhere.path());
  ASSERT_EQ(vm::CreateOneDir((folder() + "\\lost.scr").c_str()), 0);  // a folder where the file was
  // The failure gives -1 and one message, and the recording stays on.
  EXPECT_EQ(vm::RecordLine("2+3"), -1);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"Fail to open batch file"});
  EXPECT_TRUE(vm::IsRecording());
}

}  // namespace
