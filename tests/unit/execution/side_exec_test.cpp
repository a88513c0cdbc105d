// RunSideExec: the batch file it writes for each way of giving arguments, the
// program's path in the installation folder, the statistics saved before the
// start, the handle closed at once, and its failures, against a shell that
// records what it is asked. Under Wine it starts a real program of a temporary
// installation folder.
#include "execution/side_exec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/recording_shell.h"
#include "common/test_env.h"
#include "language/usage_stats.h"
#include "support/batch_launcher.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/registry.h"
#include "support/seam.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

#if defined(_WIN32)
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kCmd[] = "C:\\WINDOWS\\system32\\cmd.exe /C ";

class SideExecTest : public ::testing::Test {
 protected:
  std::string BatchPath(int number) const { return log_.folder() + "\\VelmarinRun_" + std::to_string(number) + ".bat"; }

  vmtest::ScopedLog log_;
  vmtest::ScopedRegValue stat_{vm::RegRoot::CurrentUser, vm::kProductKey, "Stat", ""};
  // The shell notes the "Stat" value as it stood when the shell was asked.
  SideExecTest() {
    shell_.otherwise = {true, 42, 500};
    shell_.onRequest = [this](const vm::ShellRequest&) {
      char stat[vm::kMaxPath] = "";
      vm::ReadStat(stat, sizeof stat);
      statWhenAsked_.push_back(stat);
    };
  }
  vmtest::RecordingShell shell_;
  std::vector<std::string> statWhenAsked_;
  vm::ScopedSeam<vm::ShellEdge> useShell_{shell_};
};

TEST_F(SideExecTest, WritesTheBatchOfEachWayOfGivingArguments) {
  struct Case {
    uintptr_t window;
    const char* program;
    int32_t force;
    const char* text;
    const char* installDir;
    int debugLevel;
    std::string line;
  };
  const Case cases[] = {
      // Maintenance run and "Check For Updates": window, debug level, force flag.
      {0x1234, "\\DuzoVuzadi.exe", 1, nullptr, "C:\\Program Files\\Velmarin\\", 2,
       std::string(kCmd) + "\"C:\\Program Files\\Velmarin\\DuzoVuzadi.exe\" 4660 2 1"},
      {0x1234, "DuzoVuzadi.exe", 0, "", "C:\\Program Files\\Velmarin", 0,
       std::string(kCmd) + "\"C:\\Program Files\\Velmarin\\DuzoVuzadi.exe\" 4660 0 0"},
      // A window handle is passed as the 32-bit number the agent reads back.
      {static_cast<uintptr_t>(INT64_C(-2147478988)), "DuzoVuzadi.exe", 0, nullptr, "C:\\V\\", 1,
       std::string(kCmd) + "\"C:\\V\\DuzoVuzadi.exe\" -2147478988 1 0"},
      // A request task: its argument text, the program started directly.
      {0, "\\DuzoVuzadi.exe", 0, "0 1 0 \"C:\\Users\\Ann\\Velmarin\\Args.txt\"", "C:\\Program Files\\Velmarin", 1,
       "\"C:\\Program Files\\Velmarin\\DuzoVuzadi.exe\" 0 1 0 \"C:\\Users\\Ann\\Velmarin\\Args.txt\""},
      // "Help": no arguments at all.
      {0x1234, "Readme.pdf", vm::kSideExecNoArguments, nullptr, "C:\\Program Files\\Velmarin\\", 1,
       std::string(kCmd) + "\"C:\\Program Files\\Velmarin\\Readme.pdf\" "},
      // Full paths are taken as they are.
      {0, "C:\\Users\\Ann\\Velmarin\\SmsPhoneList.txt", vm::kSideExecNoArguments, nullptr, "C:\\V\\", 1,
       std::string(kCmd) + "\"C:\\Users\\Ann\\Velmarin\\SmsPhoneList.txt\" "},
      {0, "\\\\server\\tools\\t.exe", 0, "a", "C:\\V\\", 1, "\"\\\\server\\tools\\t.exe\" a"},
  };
  int number = 0;
  for (const Case& c : cases) {
    ++number;
    vmtest::ScopedRegValue installDir(vm::RegRoot::LocalMachine, vm::kProductKey, "InstallDir", c.installDir);
    vm::SetDebugLevel(c.debugLevel);
    vm::g_StatWords[1] = static_cast<uint32_t>(number);  // started `number` times
    shell_.otherwise.handle = 500 + number;

    EXPECT_EQ(vm::RunSideExec(c.window, c.program, c.force, c.text), 1) << c.line;

    EXPECT_EQ(vmtest::ReadFileBytes(BatchPath(number)), c.line + kLineEnd);
    ASSERT_EQ(shell_.requests.size(), static_cast<size_t>(number));
    const vm::ShellRequest& asked = shell_.requests.back();
    EXPECT_EQ(asked.ownerWindow, c.window) << c.line;
    EXPECT_EQ(asked.verb, "open") << c.line;
    EXPECT_EQ(asked.file, BatchPath(number)) << c.line;
    EXPECT_EQ(asked.parameters, "") << c.line;
    EXPECT_EQ(asked.directory, "") << c.line;
    EXPECT_EQ(asked.showCommand, vm::kShowHidden) << c.line;
    // The counters were saved before the start, and the handle closed at once.
    EXPECT_EQ(statWhenAsked_.back(), "0000000" + std::to_string(number) + "270F") << c.line;
    ASSERT_FALSE(shell_.closed.empty()) << c.line;
    EXPECT_EQ(shell_.closed.back(), static_cast<uintptr_t>(500 + number)) << c.line;
    EXPECT_EQ(shell_.closed.size(), static_cast<size_t>(number)) << c.line;
  }
}

TEST_F(SideExecTest, FailuresAreLoggedAndReturnMinusOne) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* program;
    size_t requests;  // how many times the shell was asked
    std::string logged;
  };
  vmtest::ScopedTempDir elsewhere;  // no "Velmarin" folder in it
  const std::string longDir = "C:\\" + std::string(245, 'd') + "\\";
  const auto setInstallDir = [](const std::string& dir) {
    vm::WriteRegString(dir.c_str(), dir.size(), "InstallDir", vm::RegRoot::LocalMachine, vm::kProductKey);
  };
  const Case cases[] = {
      {"shell refuses",
       [this] {
         shell_.otherwise.succeeded = false;
         shell_.otherwise.instance = vm::kShellFileNotFound;
         shell_.otherwise.handle = 0;
       },
       "\\DuzoVuzadi.exe", 1, "RunSideExec Failed to execute " + BatchPath(1) + "\n"},
      {"started without a handle", [this] { shell_.otherwise.handle = 0; }, "\\DuzoVuzadi.exe", 1,
       "RunSideExec Failed to execute " + BatchPath(1) + "\n"},
      {"no installation folder",
       [] { vmtest::DeleteRegValue(vm::RegRoot::LocalMachine, vm::kProductKey, "InstallDir"); }, "\\DuzoVuzadi.exe", 0,
       "Failed to get the key Software\\Tavik\\Velmarin value InstallDir"},
      {"empty installation folder", [&] { setInstallDir(""); }, "Readme.pdf", 0,
       "RunSideExec: the installation folder is empty"},
      {"path too long", [&] { setInstallDir(longDir); }, "\\DuzoVuzadi.exe", 0,
       "CreateBat: target too long (more than 259 characters)"},
      {"batch file cannot be written",
       [&] {
         vm::WriteRegString(elsewhere.path().c_str(), elsewhere.path().size(), "AppData", vm::RegRoot::CurrentUser,
                            kShellFolders);
       },
       "\\DuzoVuzadi.exe", 0, "RunSideExec Failed to execute " + elsewhere.path() + "\\Velmarin\\VelmarinRun_1.bat\n"},
      {"no program", [] {}, "", 0, "RunSideExec: no program"},
      {"no program", [] {}, nullptr, 0, "RunSideExec: no program"},
  };
  const std::string appDataFolder = log_.folder().substr(0, log_.folder().size() - strlen("\\Velmarin"));
  for (const Case& c : cases) {
    vmtest::ScopedRegValue installDir(vm::RegRoot::LocalMachine, vm::kProductKey, "InstallDir", "C:\\V\\");
    vmtest::ScopedRegValue appData(vm::RegRoot::CurrentUser, kShellFolders, "AppData", appDataFolder);
    vm::ResetProcessState();  // batch files count from the first again
    vm::Log(1, vm::LOG_TO_FILE, "the log's own path is fixed from here on\n");
    log_.Clear();
    shell_.requests.clear();
    shell_.closed.clear();
    shell_.otherwise.succeeded = true;
    shell_.otherwise.instance = 42;
    shell_.otherwise.handle = 500;
    c.arrange();

    EXPECT_EQ(vm::RunSideExec(0, c.program, 0, nullptr), -1) << c.what;
    EXPECT_EQ(shell_.requests.size(), c.requests) << c.what;
    EXPECT_TRUE(log_.Contains(c.logged)) << c.what << ": no " << c.logged;
    EXPECT_EQ(shell_.closed.size(), shell_.otherwise.handle != 0 ? c.requests : 0u) << c.what;
  }
}

#if defined(_WIN32)

// The real shell starts a program of a temporary installation folder, hidden,
// with each way of giving arguments.
TEST(SideExecUnderWindows, StartsAProgramOfTheInstallationFolder) {
  vmtest::ScopedLog log;
  vmtest::ScopedRegValue stat(vm::RegRoot::CurrentUser, vm::kProductKey, "Stat", "");
  vmtest::ScopedTempDir root;
  const std::string folder = root.File("Install Dir");
  ASSERT_EQ(vm::MakeDir(folder.c_str()), 1);
  const std::string marker = root.File("marker.txt");
  vmtest::WriteFileBytes(folder + "\\tool.bat", "@>\"" + marker + "\" echo %*\r\n");
  struct Case {
    uintptr_t window;
    const char* program;
    int32_t force;
    const char* text;
    std::string installDir;
    std::string written;
  };
  const Case cases[] = {
      {0, "\\tool.bat", 0, "0 1 0 \"C:\\a b\\Args.txt\"", folder + "\\", "0 1 0 \"C:\\a b\\Args.txt\"\r\n"},
      {0x1234, "tool.bat", 1, nullptr, folder, "4660 1 1\r\n"},
  };
  vm::SetDebugLevel(1);
  for (const Case& c : cases) {
    vm::DeleteFileUtf8(marker.c_str());
    vmtest::ScopedRegValue installDir(vm::RegRoot::LocalMachine, vm::kProductKey, "InstallDir", c.installDir);
    EXPECT_EQ(vm::RunSideExec(c.window, c.program, c.force, c.text), 1) << c.written;
    EXPECT_EQ(vmtest::AwaitFile(marker), c.written);
  }
}

#endif

}  // namespace
