// The batch launcher: the one line of each batch file, byte for byte, the ten
// names in turn, what is refused, and the shell's answers (started, refused,
// access denied and the batch file that then runs the target), against a shell
// that records what it is asked. Under Wine the same checks run on the real
// shell too: the system's own folder and code page, and batch files that run.
#include "support/batch_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/recording_shell.h"
#include "common/test_env.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/registry.h"
#include "support/seam.h"

#if defined(_WIN32)
#include "support/win32_owners.h"
#endif

namespace {

// Once its script is used up, the shell answers "file not found".
struct RecordingShell : vmtest::RecordingShell {
  // Once the script is used up, each request gets a failed "file not found" answer with no
  // process, so an unexpected extra request shows up as a failure.
  RecordingShell() { otherwise = {false, vm::kShellFileNotFound, 0}; }
};

#if defined(_WIN32)
// Text mode on Windows writes '\n' as "\r\n", so the expected bytes of each batch line depend on
// the platform.
constexpr char kLineEnd[] = "\r\n";  // written in text mode
#else
constexpr char kLineEnd[] = "\n";
#endif

// The per-user AppData path is read from this key; tests repoint or delete it to move or block
// where batch files are written.
constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The system folder the recording shell reports, as the expected cmd.exe lines show; a test can
// change it through shell_.systemFolder.
constexpr char kSystem32[] = "C:\\WINDOWS\\system32";

// All six request fields must match; Describe prints the same six fields so a mismatch can be read
// in the failure message.
bool SameRequest(const vm::ShellRequest& a, const vm::ShellRequest& b) {
  return a.ownerWindow == b.ownerWindow && a.verb == b.verb && a.file == b.file && a.parameters == b.parameters &&
         a.directory == b.directory && a.showCommand == b.showCommand;
}

std::string Describe(const vm::ShellRequest& r) {
  return "{owner " + std::to_string(r.ownerWindow) + ", verb '" + r.verb + "', file '" + r.file + "', parameters '" +
         r.parameters + "', directory '" + r.directory + "', show " + std::to_string(r.showCommand) + "}";
}

// Builds the numbered batch file paths in the log folder and lists the existing batch files there,
// sorted so the result does not depend on directory order. It holds a reference to the ScopedLog,
// so it must not outlive it.
class BatchFolder {
 public:
  explicit BatchFolder(const vmtest::ScopedLog& log) : log_(log) {}
  std::string Path(int number) const { return log_.folder() + "\\VelmarinRun_" + std::to_string(number) + ".bat"; }
  std::vector<std::string> Names() const {
    std::vector<vm::DirEntry> entries;
    vm::ListFolder(log_.folder().c_str(), "VelmarinRun*", entries);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  const vmtest::ScopedLog& log_;
};

class BatchLauncherTest : public ::testing::Test {
 protected:
  vmtest::ScopedLog log_;
  // Declared after log_, so it is built from an already constructed log.
  BatchFolder batches_{log_};
  RecordingShell shell_;
  // Installs shell_ as the shell edge for the test; declared after shell_, so the seam is removed
  // before shell_ is destroyed.
  vm::ScopedSeam<vm::ShellEdge> useShell_{shell_};
};

TEST_F(BatchLauncherTest, CreateBatWritesTheOneLineOfEachMode) {
  const std::string e130(130, '\x82');  // 130 characters of "é" in code page 437
  std::string typed130;
  for (int i = 0; i < 130; ++i) typed130 += "\xC3\xA9";
  struct Case {
    int mode;
    const char* target;
    const char* arguments;
    std::string line;
  };
  // Null and empty arguments both leave a blank after the closing quote. Arguments are written as
  // given, so a leading blank doubles the space and "%1" stays as it is.
  const Case cases[] = {
      {vm::kBatchEndWindow, "C:\\Tools\\a b.exe", "x y",
       "C:\\WINDOWS\\system32\\cmd.exe /C \"C:\\Tools\\a b.exe\" x y"},
      {vm::kBatchKeepWindow, "ping", "-n 1 localhost", "C:\\WINDOWS\\system32\\cmd.exe /K \"ping\" -n 1 localhost"},
      {vm::kBatchEndWindow, "C:\\Tools\\x.exe", nullptr, "C:\\WINDOWS\\system32\\cmd.exe /C \"C:\\Tools\\x.exe\" "},
      {vm::kBatchDirect, "C:\\Tools\\a b.exe", "", "\"C:\\Tools\\a b.exe\" "},
      {vm::kBatchDirect, "C:\\Web\\browser.exe", " %1 %2", "\"C:\\Web\\browser.exe\"  %1 %2"},
      {vm::kBatchDirect, "C:\\V\\DuzoVuzadi.exe", "0 1 0 \"C:\\a b\\Args.txt\"",
       "\"C:\\V\\DuzoVuzadi.exe\" 0 1 0 \"C:\\a b\\Args.txt\""},
      // UTF-8 in, the console's code page out.
      {vm::kBatchDirect, "C:\\Tools\\caf\xC3\xA9.exe", "na\xC3\xAFve", "\"C:\\Tools\\caf\x82.exe\" na\x8Bve"},
      // The limit counts the converted text: 260 bytes of UTF-8, 130 characters.
      {vm::kBatchDirect, typed130.c_str(), typed130.c_str(), "\"" + e130 + "\" " + e130},
  };
  // Each successful call takes the next number, so case n is expected in file n.
  int number = 0;
  for (const Case& c : cases) {
    ++number;
    // The path buffer is prefilled to show that success overwrites it; refusals must leave it
    // empty instead.
    char path[vm::kMaxPath] = "unchanged";
    ASSERT_EQ(vm::CreateBat(path, c.target, c.arguments, c.mode), 1) << c.line;
    EXPECT_EQ(path, batches_.Path(number));
    EXPECT_EQ(vmtest::ReadFileBytes(path), c.line + kLineEnd);
  }
  EXPECT_TRUE(shell_.requests.empty());  // writing a batch file starts nothing
}

TEST_F(BatchLauncherTest, CreateBatTakesTexts259CharactersLong) {
  const std::string target = "C:\\" + std::string(256, 't');
  const std::string arguments(259, 'a');
  char path[vm::kMaxPath];
  // "C:\\" plus 256 letters is 259 characters, and the arguments are 259 too: the largest lengths
  // accepted. The next test shows 260 refused.
  ASSERT_EQ(vm::CreateBat(path, target.c_str(), arguments.c_str(), vm::kBatchEndWindow), 1);
  EXPECT_EQ(vmtest::ReadFileBytes(path),
            std::string(kSystem32) + "\\cmd.exe /C \"" + target + "\" " + arguments + kLineEnd);
}

TEST_F(BatchLauncherTest, CreateBatRefusesWhatTheLineCannotHoldSafely) {
  const std::string long260 = "C:\\" + std::string(257, 't');
  const std::string args260(260, 'a');
  struct Case {
    int mode;
    const char* target;
    const char* arguments;
    std::string logged;
  };
  // A quote would end the quoted target early, and a line break would start a second batch line,
  // so the line is refused rather than written.
  const Case cases[] = {
      {vm::kBatchEndWindow, long260.c_str(), "", "CreateBat: target too long (more than 259 characters): " + long260},
      {vm::kBatchDirect, "C:\\t.exe", args260.c_str(), "CreateBat: arguments too long (more than 259 characters)"},
      {vm::kBatchEndWindow, "C:\\a\" & del C:\\x & \".exe", "", "CreateBat: line break or quote in target"},
      {vm::kBatchDirect, "C:\\t.exe\r\ndel C:\\x", "", "CreateBat: line break or quote in target"},
      {vm::kBatchKeepWindow, "C:\\t.exe", "a\ndel C:\\x", "CreateBat: line break or quote in arguments"},
      {vm::kBatchEndWindow, "C:\\\xE6\x97\xA5\xE6\x9C\xAC.exe", "",
       "CreateBat: characters the console cannot show in target"},
      {vm::kBatchDirect, "C:\\t.exe", "\xFF", "CreateBat: characters the console cannot show in arguments"},
      {vm::kBatchEndWindow, "", "x", "CreateBat: no target"},
      {vm::kBatchEndWindow, nullptr, "x", "CreateBat: no target"},
      {3, "C:\\t.exe", "", "CreateBat: unknown mode 3"},
      {-1, "C:\\t.exe", "", "CreateBat: unknown mode -1"},
  };
  for (const Case& c : cases) {
    log_.Clear();
    char path[vm::kMaxPath] = "unchanged";
    // Every refusal returns -1, empties the path buffer and logs its reason.
    EXPECT_EQ(vm::CreateBat(path, c.target, c.arguments, c.mode), -1) << c.logged;
    EXPECT_STREQ(path, "") << c.logged;
    EXPECT_TRUE(log_.Contains(c.logged)) << c.logged;
  }
  // A null path buffer is refused as well.
  EXPECT_EQ(vm::CreateBat(nullptr, "C:\\t.exe", "", vm::kBatchDirect), -1);
  // An empty system folder makes SystemFolder fail, so a cmd.exe line cannot be built and the call
  // is refused with its own log message.
  shell_.systemFolder = "";
  char path[vm::kMaxPath];
  EXPECT_EQ(vm::CreateBat(path, "C:\\t.exe", "", vm::kBatchKeepWindow), -1);
  EXPECT_TRUE(log_.Contains("CreateBat: Failed to get the system folder"));

  // None of the refused calls left a file behind.
  EXPECT_TRUE(batches_.Names().empty());
  // Refused calls take no name: the next file written is the first.
  ASSERT_EQ(vm::CreateBat(path, "C:\\t.exe", "", vm::kBatchDirect), 1);
  EXPECT_EQ(path, batches_.Path(1));
}

TEST_F(BatchLauncherTest, CreateBatFailsWhereTheFileCannotBeWritten) {
  // Logging once first fixes the log file's path, so the log stays readable after AppData is
  // pointed elsewhere below.
  vm::Log(1, vm::LOG_TO_FILE, "the log's own path is fixed from here on\n");
  char path[vm::kMaxPath];
  {
    // No per-user data folder at all.
    vmtest::ScopedRegValue appData(vm::RegRoot::CurrentUser, kShellFolders, "AppData", "");
    // The scoped value restores the entry afterwards; deleting it in between leaves no AppData
    // entry at all.
    vmtest::DeleteRegValue(vm::RegRoot::CurrentUser, kShellFolders, "AppData");
    // This failure happens after a name is chosen, so it uses number 1 and the next attempt gets
    // 2, unlike the refusals above.
    EXPECT_EQ(vm::CreateBat(path, "C:\\t.exe", "", vm::kBatchDirect), -1);
    EXPECT_TRUE(
        log_.Contains("GenerateUserDirFname: Failed to get application data directory for \\VelmarinRun_1.bat"));
  }
  {
    // A per-user folder whose "Velmarin" folder is missing.
    vmtest::ScopedTempDir elsewhere;
    vmtest::ScopedRegValue appData(vm::RegRoot::CurrentUser, kShellFolders, "AppData", elsewhere.path());
    EXPECT_EQ(vm::CreateBat(path, "C:\\t.exe", "", vm::kBatchDirect), -1);
    const std::string expected = elsewhere.path() + "\\Velmarin\\VelmarinRun_2.bat";
    // Here the path buffer holds the intended file name even though the call failed.
    EXPECT_EQ(path, expected);
    EXPECT_TRUE(log_.Contains("CreateBat: Failed to open " + expected));
  }
  EXPECT_TRUE(batches_.Names().empty());
}

// The real shell edge of the build: natively the stand-in, under Wine the system.
class RealShellTest : public ::testing::Test {
 protected:
  vmtest::ScopedLog log_;
  BatchFolder batches_{log_};
};

TEST_F(RealShellTest, TheEleventhBatchFileReusesTheFirstName) {
  // Names cycle 1 to 9, then 0, then 1 again, so at most ten batch files exist and the eleventh
  // call overwrites the first.
  const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1};
  std::string system;
  ASSERT_TRUE(vm::ShellEdge::Default().SystemFolder(system));
  for (int i = 0; i < 11; ++i) {
    const std::string target = "C:\\Tools\\t" + std::to_string(i + 1) + ".exe";
    char path[vm::kMaxPath];
    ASSERT_EQ(vm::CreateBat(path, target.c_str(), "x", vm::kBatchEndWindow), 1);
    EXPECT_EQ(path, batches_.Path(expected[i])) << "file " << i + 1;
  }
  EXPECT_EQ(batches_.Names().size(), 10u);
  // Replaced, not appended to.
  EXPECT_EQ(vmtest::ReadFileBytes(batches_.Path(1)), system + "\\cmd.exe /C \"C:\\Tools\\t11.exe\" x" + kLineEnd);
  EXPECT_EQ(vmtest::ReadFileBytes(batches_.Path(0)), system + "\\cmd.exe /C \"C:\\Tools\\t10.exe\" x" + kLineEnd);
}

// A moved-from handle is empty, and move assignment closes the handle it replaces. A second reset
// closes nothing more. At scope end only c still holds a handle, 11, so the close order is 12, 13,
// 11.
TEST(ProcessHandle, ClosesEachHandleOnceThroughItsEdge) {
  RecordingShell shell;
  {
    vm::ProcessHandle a(shell, 11);
    vm::ProcessHandle b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), 11u);
    vm::ProcessHandle c(shell, 12);
    c = std::move(b);  // 12 closes here
    EXPECT_EQ(shell.closed, (std::vector<uintptr_t>{12}));
    vm::ProcessHandle d(shell, 13);
    d.reset();
    d.reset();
    EXPECT_EQ(shell.closed, (std::vector<uintptr_t>{12, 13}));
    vm::ProcessHandle empty;
    EXPECT_FALSE(empty);
  }
  EXPECT_EQ(shell.closed, (std::vector<uintptr_t>{12, 13, 11}));
}

TEST_F(BatchLauncherTest, OpenWithShellAnswersAsTheShellDid) {
  const vm::ShellRequest asked{0x1234, "edit", "C:\\Docs\\a b.txt", "-x \"y\"", "C:\\Docs", vm::kShowNormal};
  struct Case {
    const char* what;
    std::vector<RecordingShell::Answer> script;
    uintptr_t returned;
    size_t requests;
    std::vector<uintptr_t> closedBeforeReturn;
    bool batchWritten;
  };
  // A handle is returned only for a success with a nonzero process. A handle that comes with a
  // refusal is closed before returning. Only "access denied" leads to a second request through a
  // batch file.
  const Case cases[] = {
      {"started", {{true, 42, 77}}, 77, 1, {}, false},
      {"started, handed to a running program", {{true, 42, 0}}, 0, 1, {}, false},
      {"file not found", {{false, vm::kShellFileNotFound, 0}}, 0, 1, {}, false},
      {"refused, yet a handle came back", {{false, vm::kShellFileNotFound, 66}}, 0, 1, {66}, false},
      {"success with an error result", {{true, vm::kShellFileNotFound, 0}}, 0, 1, {}, false},
      {"access denied, the batch file runs", {{false, vm::kShellAccessDenied, 0}, {true, 42, 88}}, 88, 2, {}, true},
      {"access denied twice", {{false, vm::kShellAccessDenied, 0}, {false, vm::kShellAccessDenied, 0}}, 0, 2, {}, true},
  };
  for (const Case& c : cases) {
    RecordingShell shell;
    vm::ScopedSeam<vm::ShellEdge> use(shell);
    shell.script = c.script;
    // Process state is reset each case, so the fallback file of each case is numbered 1, as the
    // checks below expect.
    vm::ResetProcessState();
    vm::ProcessHandle process = vm::OpenWithShell(asked.ownerWindow, asked.verb.c_str(), asked.file.c_str(),
                                                  asked.parameters.c_str(), asked.directory.c_str(), asked.showCommand);
    EXPECT_EQ(process.get(), c.returned) << c.what;
    EXPECT_EQ(shell.closed, c.closedBeforeReturn) << c.what;
    ASSERT_EQ(shell.requests.size(), c.requests) << c.what;
    EXPECT_TRUE(SameRequest(shell.requests[0], asked)) << c.what << ": " << Describe(shell.requests[0]);
    if (c.requests > 1) {
      // The target through a hidden cmd.exe /C batch file, without owner or directory.
      const vm::ShellRequest fallback{0, "open", batches_.Path(1), "", "", vm::kShowHidden};
      EXPECT_TRUE(SameRequest(shell.requests[1], fallback)) << c.what << ": " << Describe(shell.requests[1]);
    }
    if (c.batchWritten) {
      EXPECT_EQ(batches_.Names(), std::vector<std::string>{"VelmarinRun_1.bat"}) << c.what;
      EXPECT_EQ(vmtest::ReadFileBytes(batches_.Path(1)),
                std::string(kSystem32) + "\\cmd.exe /C \"C:\\Docs\\a b.txt\" -x \"y\"" + kLineEnd)
          << c.what;
      // The file is removed so the next case starts with an empty folder.
      vm::DeleteFileUtf8(batches_.Path(1).c_str());
    } else {
      EXPECT_TRUE(batches_.Names().empty()) << c.what;
    }
    // The caller's handle is closed when the caller lets it go.
    process.reset();
    if (c.returned != 0) {
      EXPECT_EQ(std::count(shell.closed.begin(), shell.closed.end(), c.returned), 1) << c.what;
    }
  }
}

// When the fallback file cannot be written, the shell is asked only once, no handle comes back,
// and the failure is logged.
TEST_F(BatchLauncherTest, OpenWithShellGivesUpWhenTheFallbackCannotBeWritten) {
  vm::Log(1, vm::LOG_TO_FILE, "the log's own path is fixed from here on\n");
  vmtest::ScopedTempDir elsewhere;  // no "Velmarin" folder in it
  vmtest::ScopedRegValue appData(vm::RegRoot::CurrentUser, kShellFolders, "AppData", elsewhere.path());
  shell_.script = {{false, vm::kShellAccessDenied, 0}, {true, 42, 99}};
  vm::ProcessHandle process = vm::OpenWithShell(0, "open", "C:\\t.exe", "", "", vm::kShowNormal);
  EXPECT_FALSE(process);
  EXPECT_EQ(shell_.requests.size(), 1u);
  EXPECT_TRUE(log_.Contains("Failed to Create batch file " + elsewhere.path() + "\\Velmarin\\VelmarinRun_1.bat"));
}

// The limit counts characters, not bytes: 259 two-byte characters (518 bytes) pass, while 260
// ASCII characters are refused before the shell is asked.
TEST_F(BatchLauncherTest, OpenWithShellRefusesParametersLongerThan259Characters) {
  std::string wide259;  // 259 characters, 518 bytes of UTF-8
  for (int i = 0; i < 259; ++i) wide259 += "\xC3\xA9";
  shell_.script = {{true, 42, 5}};
  EXPECT_TRUE(vm::OpenWithShell(0, "open", "C:\\t.exe", wide259.c_str(), nullptr, vm::kShowNormal));
  ASSERT_EQ(shell_.requests.size(), 1u);
  EXPECT_EQ(shell_.requests[0].parameters, wide259);

  const std::string long260(260, 'p');
  EXPECT_FALSE(vm::OpenWithShell(0, "open", "C:\\t.exe", long260.c_str(), nullptr, vm::kShowNormal));
  EXPECT_EQ(shell_.requests.size(), 1u);  // the shell was not asked
  EXPECT_TRUE(log_.Contains("OpenWithShell: parameters too long (more than 259 characters)"));
}

#if defined(_WIN32)

// Returns an empty string when GetSystemDirectoryW fails or reports a length that does not fit the
// buffer.
std::string SystemFolderOfWindows() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? vm::win::Narrow(buffer, n) : std::string();
}

TEST_F(RealShellTest, CreateBatWritesTheSystemFolderAndTheConsolesCodePage) {
  // The expected bytes are code page 437 values, so the test is skipped on any other console code
  // page.
  if (GetOEMCP() != 437) GTEST_SKIP() << "expects the console code page 437, the system has " << GetOEMCP();
  const std::string system = SystemFolderOfWindows();
  ASSERT_FALSE(system.empty());
  char path[vm::kMaxPath];
  ASSERT_EQ(vm::CreateBat(path, "C:\\Tools\\caf\xC3\xA9.exe", "x \xC3\xA9t\xC3\xA9", vm::kBatchEndWindow), 1);
  EXPECT_EQ(vmtest::ReadFileBytes(path), system + "\\cmd.exe /C \"C:\\Tools\\caf\x82.exe\" x \x82t\x82\r\n");
  ASSERT_EQ(vm::CreateBat(path, "C:\\Tools\\a b.exe", "", vm::kBatchKeepWindow), 1);
  EXPECT_EQ(vmtest::ReadFileBytes(path), system + "\\cmd.exe /K \"C:\\Tools\\a b.exe\" \r\n");
  // A character code page 437 lacks is refused, not written as "?".
  EXPECT_EQ(vm::CreateBat(path, "C:\\\xE6\x97\xA5.exe", "", vm::kBatchEndWindow), -1);
}

TEST_F(RealShellTest, OpenWithShellRunsABatchFile) {
  vmtest::ScopedTempDir dir;
  const std::string marker = dir.File("marker.txt");
  const std::string job = dir.File("job.bat");
  // The job writes its two arguments into the marker file; waiting up to ten seconds for the
  // process, then for the file, shows that the shell ran it with those arguments.
  vmtest::WriteFileBytes(job, "@>\"" + marker + "\" echo %1 %2\r\n");
  vm::ProcessHandle process =
      vm::OpenWithShell(0, "open", job.c_str(), "alpha beta", dir.path().c_str(), vm::kShowHidden);
  ASSERT_TRUE(process);
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(process.get()), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(vmtest::AwaitFile(marker), "alpha beta\r\n");
  EXPECT_TRUE(batches_.Names().empty());  // the shell ran it itself
}

TEST_F(RealShellTest, AMissingFileIsRefusedWithoutABatchFile) {
  vmtest::ScopedTempDir dir;
  const std::string missing = dir.File("missing.bat");
  vm::ShellRequest request;
  request.verb = "open";
  request.file = missing;
  // A missing file yields a failed outcome with "file not found" and no process handle.
  vm::ShellOutcome outcome = vm::ShellEdge::Default().Execute(request);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.instance, vm::kShellFileNotFound);
  EXPECT_FALSE(outcome.process);

  // "File not found" does not lead to the batch fallback; only "access denied" does, so no batch
  // file appears.
  EXPECT_FALSE(vm::OpenWithShell(0, "open", missing.c_str(), "x", nullptr, vm::kShowHidden));
  EXPECT_TRUE(batches_.Names().empty());
}

// The real shell, except that its first answer is "access denied".
class DenyFirstShell : public vm::ShellEdge {
 public:
  std::vector<vm::ShellRequest> requests;
  vm::ShellOutcome Execute(const vm::ShellRequest& request) override {
    requests.push_back(request);
    if (requests.size() == 1) {
      vm::ShellOutcome denied;
      denied.instance = vm::kShellAccessDenied;
      return denied;
    }
    return Default().Execute(request);
  }
  void CloseProcess(uintptr_t handle) override { Default().CloseProcess(handle); }
  bool SystemFolder(std::string& folder) override { return Default().SystemFolder(folder); }
  bool ToConsoleText(const std::string& text, std::string& console) override {
    return Default().ToConsoleText(text, console);
  }
};

TEST_F(RealShellTest, AccessDeniedRunsTheFileThroughAHiddenBatchFile) {
  DenyFirstShell shell;
  vm::ScopedSeam<vm::ShellEdge> use(shell);
  vmtest::ScopedTempDir dir;
  const std::string marker = dir.File("marker.txt");
  const std::string job = dir.File("job.bat");
  vmtest::WriteFileBytes(job, "@>\"" + marker + "\" echo %1 %2\r\n");
  vm::ProcessHandle process =
      vm::OpenWithShell(0, "open", job.c_str(), "alpha beta", dir.path().c_str(), vm::kShowNormal);
  ASSERT_TRUE(process);
  ASSERT_EQ(shell.requests.size(), 2u);
  // The second request runs the written batch file, whose line wraps the job in a hidden "cmd.exe
  // /C" with the original arguments.
  EXPECT_EQ(shell.requests[1].file, batches_.Path(1));
  EXPECT_EQ(vmtest::ReadFileBytes(batches_.Path(1)),
            SystemFolderOfWindows() + "\\cmd.exe /C \"" + job + "\" alpha beta\r\n");
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(process.get()), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(vmtest::AwaitFile(marker), "alpha beta\r\n");
}

#endif

}  // namespace
