/*
 * Checks that data-file paths are built from the Shell Folders values in the registry. Per-user
 * names come from the current user's AppData value and shared names from the local machine's
 * Common AppData value, with the program's own folder placed between that folder and the requested
 * name. Each test sets the values it depends on through ScopedRegValue. The path functions return
 * 1 on success and -1 on failure, and a failure to get the shared folder is logged with the
 * requested file name. MakeDir returns 1 when the entry exists or is created and -1 otherwise.
 */
#include "support/data_locations.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_env.h"
#include "support/files_edge.h"

namespace {

using vm::RegRoot;
using vmtest::ScopedRegValue;

// One key path serves both roots: per-user values are read from it under CurrentUser and common
// ones under LocalMachine.
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

TEST(DataLocations, FullPathsInTheTwoDataFolders) {
  vmtest::ScopedLog log;
  ScopedRegValue appData(RegRoot::CurrentUser, kShellFolders, "AppData", "C:\\Users\\ann\\AppData\\Roaming");
  ScopedRegValue common(RegRoot::LocalMachine, kShellFolders, "Common AppData", "C:\\ProgramData");
  char out[vm::kMaxPath];
  // The name is passed with its leading backslash, and the result is AppData, then the program's
  // folder, then the name, with 1 meaning success.
  ASSERT_EQ(vm::GenerateUserDirFname("\\Config.ini", out), 1);
  EXPECT_STREQ(out, "C:\\Users\\ann\\AppData\\Roaming\\Velmarin\\Config.ini");
  ASSERT_EQ(vm::GenerateAllUserDirFname("\\Cmds.xml", out), 1);
  EXPECT_STREQ(out, "C:\\ProgramData\\Velmarin\\Cmds.xml");
}

TEST(DataLocations, ShellFoldersComeFromTheirOwnRoot) {
  ScopedRegValue userPrograms(RegRoot::CurrentUser, kShellFolders, "Programs", "U:\\Programs");
  ScopedRegValue commonPrograms(RegRoot::LocalMachine, kShellFolders, "Common Programs", "M:\\Programs");
  char out[vm::kMaxPath];
  // Each root holds a different drive letter, so reading back U: for Programs and M: for Common
  // Programs shows which root each name is read from.
  ASSERT_EQ(vm::GetShellFolder("Programs", out, sizeof out), 1);
  EXPECT_STREQ(out, "U:\\Programs");
  ASSERT_EQ(vm::GetShellFolder("Common Programs", out, sizeof out), 1);
  EXPECT_STREQ(out, "M:\\Programs");
}

TEST(DataLocations, MissingOrOverlongFolderFails) {
  vmtest::ScopedLog log;
  char out[vm::kMaxPath];
  {
    ScopedRegValue common(RegRoot::LocalMachine, kShellFolders, "Common AppData", "x");
    // The value is created and then deleted, so it is absent during the call whatever the machine
    // held before.
    vmtest::DeleteRegValue(RegRoot::LocalMachine, kShellFolders, "Common AppData");
    EXPECT_EQ(vm::GenerateAllUserDirFname("\\Words.xml", out), -1);
  }
  // The message names the function and the requested file, and it is checked after the inner scope
  // has ended.
  EXPECT_TRUE(log.Contains("GenerateAllUserDirFname: Failed to get application data directory for \\Words.xml"));
  {
    // The folder alone is 243 characters before the program folder and file name are added, and
    // the overlong result is refused with -1.
    ScopedRegValue common(RegRoot::LocalMachine, kShellFolders, "Common AppData", "C:\\" + std::string(240, 'd'));
    EXPECT_EQ(vm::GenerateAllUserDirFname("\\Words.xml", out), -1);
  }
}

TEST(DataLocations, MakeDir) {
  vmtest::ScopedLog log;
  vmtest::ScopedTempDir dir;
  std::string existing = dir.File("existing");
  ASSERT_EQ(vm::MakeDir(existing.c_str()), 1);
  vmtest::WriteFileBytes(existing + "\\keep.txt", "kept");

  // The second call on an existing folder still returns 1 and keeps its contents, which the next
  // line shows.
  EXPECT_EQ(vm::MakeDir(existing.c_str()), 1);  // exists: left alone
  EXPECT_EQ(vmtest::ReadFileBytes(existing + "\\keep.txt"), "kept");
  EXPECT_EQ(vm::MakeDir((existing + "\\keep.txt").c_str()), 1);  // any kind of entry counts

  // Only the last level is ever created, so a path whose parents are missing fails with -1, leaves
  // nothing behind, and logs the path with its errno.
  std::string orphan = dir.File("no\\such\\parent");
  EXPECT_EQ(vm::MakeDir(orphan.c_str()), -1);
  EXPECT_FALSE(vm::PathExists(orphan.c_str()));
  EXPECT_TRUE(log.Contains("Failed to create " + orphan + " errno = 2\n"));
}

}  // namespace
