// The working folders: "cd" and its listings, drive letters, the folder saved in
// "\Config.ini", and what HandleUserInput makes of a folder change. Each test
// works in folders of its own and puts the process's current folder back.
#include "execution/working_dirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "execution/input_handler.h"
#include "execution/logic_fixture.h"
#include "language/settings.h"
#include "support/ascii.h"
#include "support/current_folder_edge.h"
#include "support/data_locations.h"
#include "support/profile_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

using vmtest::ScopedRegValue;
using vmtest::ScopedTempDir;

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string CurrentFolder() {
  std::string folder;
  vm::Seam<vm::CurrentFolderEdge>::Get().Get(folder);
  return folder;
}

// Path comparisons ignore the case of letters, as the system's do (and, for the
// native build's host folders, which separator joins them).
std::string Folded(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : static_cast<char>(vm::FoldAscii(c));
  return path;
}

class WorkingDirsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = CurrentFolder();
    for (const char* name : {"Windows", "WinTools", "Games", "wintab.txt"}) {
      if (std::string(name).find('.') != std::string::npos) {
        vmtest::WriteFileBytes(root_.File(name), "");
      } else {
        ASSERT_EQ(vm::MakeDir(root_.File(name).c_str()), 1);
      }
    }
    ASSERT_EQ(vm::MakeDir(root_.File("Windows\\System").c_str()), 1);
    vm::SetSettingsPath((log_.folder() + "\\Config.ini").c_str());
  }
  void TearDown() override { vm::Seam<vm::CurrentFolderEdge>::Get().Set(kept_); }

  // The listed entries in the order the system gave them.
  static std::vector<std::string> Listed(const vm::ListSlot* list, int count) {
    return std::vector<std::string>(list, list + (count > 0 ? count : 0));
  }

  std::string kept_;
  vmtest::ScopedLog log_;
  ScopedTempDir root_;
  ScopedTempDir documents_;
  ScopedRegValue personal_{vm::RegRoot::CurrentUser, kShellFolders, "Personal", documents_.path()};
};

TEST_F(WorkingDirsTest, CdMovesIntoTheFirstMatchingFolderAndBackUp) {
  vm::WorkingDirsInit();
  ASSERT_EQ(vm::ChangeWorkingDir(root_.path().c_str()), 1);
  EXPECT_EQ(Folded(CurrentFolder()), Folded(root_.path()));

  vm::ListSlot list[100];
  // Both sub-folders that begin with "win" are offered; the file is not.
  int n = vm::CdCompletions("cd win", list, 100);
  std::vector<std::string> offered = Listed(list, n);
  std::sort(offered.begin(), offered.end());
  std::vector<std::string> expected{"cd " + root_.File("Windows") + "\\", "cd " + root_.File("WinTools") + "\\"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(offered, expected);

  // "cd win" enters whichever of the two the system lists first.
  vm::CdCompletions("cd win", list, 100);
  std::string first = std::string(list[0]).substr(3);
  first.pop_back();
  EXPECT_EQ(vm::CdCommand("cd WIN", list, 100, false), 1);
  EXPECT_EQ(Folded(CurrentFolder()), Folded(first));
  EXPECT_EQ(vm::SavedWorkingDir(), first);

  // An absolute path with a trailing backslash, then "cd .." back up: the saved
  // folder stays where "cd" last took it.
  std::string system = root_.File("Windows\\System");
  EXPECT_EQ(vm::CdCommand(("cd " + system + "\\").c_str(), list, 100, false), 1);
  EXPECT_EQ(Folded(CurrentFolder()), Folded(system));
  EXPECT_EQ(vm::CdCommand("CD ..", list, 100, false), 1);
  EXPECT_EQ(Folded(CurrentFolder()), Folded(root_.File("Windows")));
  EXPECT_EQ(vm::SavedWorkingDir(), system);
}

TEST_F(WorkingDirsTest, WhatIsNoFolderCommand) {
  vm::WorkingDirsInit();
  ASSERT_EQ(vm::ChangeWorkingDir(root_.path().c_str()), 1);
  vm::ListSlot list[100];
  struct Case {
    const char* text;
    int command;      // CdCommand, not completing
    int completions;  // CdCompletions
  };
  const Case cases[] = {
      {"cd", vm::kNotFolderCommand, vm::kNotFolderCommand},
      {"cdx win", vm::kNotFolderCommand, vm::kNotFolderCommand},
      {"calc 1+2", vm::kNotFolderCommand, vm::kNotFolderCommand},
      {"cd nothing", 0, 0},  // a folder command that matches nothing
      {"cd w", 0, 0},        // too short a partial path to list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vm::CdCommand(c.text, list, 100, false), c.command);
    EXPECT_EQ(vm::CdCompletions(c.text, list, 100), c.completions);
    // While completing, a folder command is only recognised.
    EXPECT_EQ(vm::CdCommand(c.text, list, 100, true), c.command == vm::kNotFolderCommand ? c.command : 0);
  }
  EXPECT_EQ(Folded(CurrentFolder()), Folded(root_.path()));
  EXPECT_EQ(vm::ChangeWorkingDir("x"), 0);
  EXPECT_LT(vm::ChangeWorkingDir(root_.File("missing").c_str()), 0);
  EXPECT_EQ(vm::SavedWorkingDir(), root_.path());
}

TEST_F(WorkingDirsTest, FileCompletionsListTheFilesOfTheCurrentFolder) {
  vmtest::WriteFileBytes(root_.File("Notes.txt"), "");
  vmtest::WriteFileBytes(root_.File("notepad.ini"), "");
  vm::WorkingDirsInit();
  ASSERT_EQ(vm::ChangeWorkingDir(root_.path().c_str()), 1);
  char texts[3][vm::kListSlotSize] = {};
  vm::CompletionResult items[3] = {{0, texts[0], nullptr}, {0, texts[1], nullptr}, {0, texts[2], nullptr}};
  int n = vm::FileCompletions("NOTE", items, 3);
  ASSERT_EQ(n, 2);
  std::vector<std::string> names{items[0].text, items[1].text};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Notes.txt", "notepad.ini"}));
  EXPECT_EQ(items[0].kind, vm::KIND_FILE);
  EXPECT_EQ(vm::FileCompletions("win", items, 3), 1);  // folders are not files
  EXPECT_EQ(vm::FileCompletions("", items, 1), 1);     // never more than asked for
}

TEST_F(WorkingDirsTest, TheSavedFolderOutlivesARestart) {
  // No saved folder yet: the documents folder stands in for it.
  vm::WorkingDirsInit();
  EXPECT_EQ(vm::SavedWorkingDir(), documents_.path());
  ASSERT_EQ(vm::ChangeWorkingDir(root_.File("Games").c_str()), 1);
  EXPECT_EQ(vm::WorkingDirsSave(), 1);
  EXPECT_EQ(vm::ProfileReadString(vm::SettingsPath(), "WorkingDirs", "Working", "", 260), root_.File("Games"));

  ASSERT_EQ(vm::Seam<vm::CurrentFolderEdge>::Get().Set(kept_), 1);
  vm::WorkingDirsInit();
  vm::RestoreWorkingDir();
  EXPECT_EQ(Folded(CurrentFolder()), Folded(root_.File("Games")));

  ASSERT_TRUE(vm::ProfileWriteString(vm::SettingsPath(), "WorkingDirs", "Working", "empty"));
  vm::WorkingDirsInit();
  EXPECT_EQ(vm::SavedWorkingDir(), documents_.path());
  std::string open;
  vm::ReadWorkingDirsKey("Open", open);
  EXPECT_EQ(open, documents_.path());
}

#if defined(_WIN32)
TEST_F(WorkingDirsTest, EachDriveRemembersItsFolder) {
  // The tests' folders are on C:; Z: is Wine's view of the host's root.
  ASSERT_EQ(Folded(root_.path().substr(0, 2)), "c:");
  ASSERT_EQ(vm::Seam<vm::CurrentFolderEdge>::Get().Set(root_.path()), 1);
  vm::WorkingDirsInit();
  ASSERT_EQ(vm::ChangeWorkingDir(root_.File("Games").c_str()), 1);
  EXPECT_LT(vm::ChangeWorkingDir("Z:"), 0);  // never visited in this run: nothing to go back to
  EXPECT_EQ(vm::ChangeWorkingDir("z:\\tmp"), 1);
  EXPECT_EQ(vm::ChangeWorkingDir("C:"), 1);
  EXPECT_EQ(Folded(CurrentFolder()), Folded(root_.File("Games")));
  EXPECT_EQ(vm::ChangeWorkingDir("Z:"), 1);
  EXPECT_EQ(Folded(CurrentFolder()), "z:\\tmp");

  vm::ListSlot list[100];
  EXPECT_EQ(vm::CdCommand("cd \\", list, 100, false), 1);
  EXPECT_EQ(Folded(CurrentFolder()), "z:\\");
  EXPECT_EQ(vm::SavedWorkingDir(), "z:\\tmp");
}
#endif

class FolderInputTest : public vmtest::LogicTest {
 protected:
  void SetUp() override {
    vmtest::LogicTest::SetUp();
    kept_ = CurrentFolder();
    ASSERT_EQ(vm::MakeDir(root_.File("Reports").c_str()), 1);
    vm::WorkingDirsInit();
    ASSERT_EQ(vm::ChangeWorkingDir(root_.path().c_str()), 1);
  }
  void TearDown() override {
    vm::Seam<vm::CurrentFolderEdge>::Get().Set(kept_);
    vmtest::LogicTest::TearDown();
  }
  std::string kept_;
  ScopedTempDir root_;
};

TEST_F(FolderInputTest, AFolderCommandSaysWhatWasTyped) {
  std::u16string cd = u"cd Reports";
  vm::HandleUserInput(cd.c_str(), nullptr, 0);
  EXPECT_EQ(Folded(CurrentFolder()), Folded(root_.File("Reports")));
  ASSERT_EQ(ui_.Posts().size(), 2u);
  EXPECT_EQ(ui_.Posts()[0].kind, vm::RES_RESULT_LINE);
  EXPECT_NE(ui_.Posts()[0].text.find(": (cd Reports)"), std::string::npos) << ui_.Posts()[0].text;
  EXPECT_EQ(ui_.Posts()[1], (vmtest::PostedRequest{vm::RES_INPUT_LINE, ""}));

  // The preview only names the kind; it changes nothing.
  vm::CompletionResult preview{};
  std::u16string up = u"cd ..";
  vm::HandleUserInput(up.c_str(), &preview, 0);
  EXPECT_EQ(preview.kind, vm::KIND_CHANGE_DIR);
  EXPECT_STREQ(preview.detail, " ");
  EXPECT_EQ(Folded(CurrentFolder()), Folded(root_.File("Reports")));
}

TEST_F(FolderInputTest, ATypedPathThatExistsIsOpened) {
  vmtest::WriteFileBytes(root_.File("plan.txt"), "");
  std::u16string path = vm::Utf8ToUtf16(root_.File("plan.txt").c_str());
  vm::CompletionResult preview{};
  vm::HandleUserInput(path.c_str(), &preview, 0);
  EXPECT_EQ(preview.kind, vm::KIND_PROGRAM);
  EXPECT_EQ(std::string(preview.detail), root_.File("plan.txt"));
  std::u16string relative = u"plan.txt";
  preview = vm::CompletionResult{};
  vm::HandleUserInput(relative.c_str(), &preview, 0);
  EXPECT_EQ(preview.kind, vm::KIND_PROGRAM);
}

}  // namespace
