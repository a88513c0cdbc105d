// The shell executor against a shell that records what it is asked: the batch
// line of each start rule, what the shell history records, the result shown, the
// failures; IsConsole over real files; the file command with scripted dialog
// answers. Under Wine, console and window programs of the test's own are really
// started.
#include "execution/shell_exec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/recording_shell.h"
#include "execution/logic_fixture.h"
#include "execution/working_dirs.h"
#include "language/command_history.h"
#include "language/parser.h"
#include "support/current_folder_edge.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/profile_edge.h"
#include "support/seam.h"
#include "support/shell_edge.h"

#if defined(_WIN32)
#include <windows.h>
// (windows.h first: the others build on its types)
#include <tlhelp32.h>

#include "support/win32_owners.h"
#endif

namespace {

// The registry key whose AppData value one test redirects so that batch files cannot be written.
constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// 0x80 + 92 = 220: the new header starts at 0x80 and the Subsystem field lies 92 bytes into it, so
// Image is 222 bytes long.
constexpr size_t kSubsystemAt = 0x80 + 92;

// The smallest image IsConsole reads to its end: "MZ", the new header at 0x80,
// the Subsystem field as its last two bytes.
std::string Image(unsigned subsystem) {
  // Zero-filled, so every field Image does not set reads 0.
  std::string image(kSubsystemAt + 2, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  // Byte 60 begins the offset of the new header; only its low byte is set, giving 0x80.
  image[60] = static_cast<char>(0x80);
  image[0x80] = 'P';
  image[0x81] = 'E';
  // Stored little-endian: subsystem 3 puts 0x03 at 220 and 0x00 at 221.
  image[kSubsystemAt] = static_cast<char>(subsystem & 0xFF);
  image[kSubsystemAt + 1] = static_cast<char>(subsystem >> 8);
  return image;
}

// Every prefix of the 222-byte image, from 0 bytes up, must be rejected, so no length check in
// IsConsoleImage may read past n; only the full image counts as console.
TEST(IsConsole, EveryShorterImageIsNoConsoleProgram) {
  const std::string whole = Image(3);
  for (size_t n = 0; n <= whole.size(); ++n) {
    // A heap block of exactly n bytes: a read beyond it is caught natively.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[n]);
    memcpy(bytes.get(), whole.data(), n);
    EXPECT_EQ(vm::IsConsoleImage(bytes.get(), n), n == whole.size() ? 1 : 0) << n << " bytes";
  }
}

TEST(IsConsole, ReadsTheSubsystemOfFiles) {
  vmtest::ScopedLog log;
  vmtest::ScopedTempDir dir;
  vm::SetDebugLevel(3);
  // Both images keep a console subsystem at 220, so their 0 comes from the offset checks alone:
  // 0x1000 lies past the file's end, and 0xFFFFFFF0 + 92 wraps a 32-bit sum.
  std::string farOffset = Image(3);
  farOffset[60] = '\x00';
  farOffset[61] = '\x10';  // 0x1000, far behind the end
  std::string wrapping = Image(3);
  memcpy(&wrapping[60], "\xF0\xFF\xFF\xFF", 4);  // + 92 passes 4 GiB
  struct Case {
    const char* name;
    std::string bytes;  // "" with missing set: no file at all
    int console;
    bool missing = false;
  };
  // Subsystems 3, 5 and 7 count as console, 1 and 2 do not; a text and a short stub that start
  // with MZ are rejected, as is the swapped signature ZM.
  const Case cases[] = {
      {"cui.exe", Image(3), 1},
      {"os2.exe", Image(5), 1},
      {"posix.exe", Image(7), 1},
      {"gui.exe", Image(2), 0},
      {"native.exe", Image(1), 0},
      {"notes.txt", "MZ is how these notes begin, and nothing else about them is a program.\r\n", 0},
      {"stub.exe", "MZ\x90\x00\x03\x00\x00\x00\x04\x00", 0},
      {"far.exe", farOffset, 0},
      {"wrap.exe", wrapping, 0},
      {"upper.exe", std::string("ZM") + Image(3).substr(2), 0},
      {"gone.exe", "", 0, true},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    // A missing case writes no file, so opening fails with the CreateFile log line; every file
    // that opens logs the dump header at debug level 3.
    if (!c.missing) vmtest::WriteFileBytes(path, c.bytes);
    log.Clear();
    EXPECT_EQ(vm::IsConsole(path.c_str()), c.console) << c.name;
    if (c.missing) {
      EXPECT_TRUE(log.Contains("IsConsole Couldn't open file " + path + " with CreateFile()\n")) << c.name;
    } else {
      EXPECT_TRUE(log.Contains("Dump of file " + path + "\n\n")) << c.name;
    }
  }
#if defined(_WIN32)
  // On Windows the two probe programs are checked as real files as well.
  EXPECT_EQ(vm::IsConsole(vmtest::StandinPath("console_probe.exe").c_str()), 1);
  EXPECT_EQ(vm::IsConsole(vmtest::StandinPath("window_probe.exe").c_str()), 0);
#endif
}

// The process's current folder, as the working folders change it.
struct FakeCurrentFolder : vm::CurrentFolderEdge {
  // Stands in for the process's current folder, starting at C:\; Set records each change, so a
  // test can check that a folder was chosen or that nothing changed.
  bool Get(std::string& folder) override {
    folder = current;
    return true;
  }
  int Set(const std::string& folder) override {
    changes.push_back(folder);
    current = folder;
    return 1;
  }
  bool SelectDrive(int) override { return true; }
  // Copies the path unchanged and reports failure when it is capacity bytes or longer.
  bool FullPath(const std::string& path, std::string& full, size_t capacity) override {
    full = path;
    return full.size() < capacity;
  }
  std::string current = "C:\\";
  std::vector<std::string> changes;
};

class ShellTest : public vmtest::LogicTest {
 protected:
  void SetUp() override {
    LogicTest::SetUp();
    // The messages the executor formats, loaded under their ids; the files below give each start
    // rule a target: a console image, a window image, a .com, a batch file, a document, a shortcut
    // and a folder whose name contains .exe.
    std::string lang = vmtest::WriteEnveloped(dir_, "shell_lang.xml",
                                              vmtest::LangText({{50012, "Could not run: %s"},
                                                                {50032, "Could not write the console batch file %s"},
                                                                {50033, "Could not write the batch file %s"},
                                                                {50062, "Sorry, I did not understand that"},
                                                                {50063, "Working folder"},
                                                                {50090, "Choose a file or folder"}}));
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
    ASSERT_EQ(vm::MakeDir(dir_.File("Reports").c_str()), 1);
    ASSERT_EQ(vm::MakeDir(dir_.File("my.exe.files").c_str()), 1);
    vmtest::WriteFileBytes(dir_.File("grep.exe"), Image(3));
    vmtest::WriteFileBytes(dir_.File("game.exe"), Image(2));
    vmtest::WriteFileBytes(dir_.File("edit.com"), "\xB4\x4C\xCD\x21");
    vmtest::WriteFileBytes(dir_.File("run.bat"), "@echo %*\r\n");
    vmtest::WriteFileBytes(dir_.File("notes.txt"), "notes\r\n");
    vmtest::WriteFileBytes(dir_.File("Writer.lnk"), "L\0\0\0");
    vmtest::WriteFileBytes(dir_.File("my.exe.files\\notes.txt"), "notes\r\n");
  }

  // Runs one command of the shell family; the template's text is the target.
  int32_t Run(vm::CBaseExec& exec, int command, const std::string& target, const std::string& sentence,
              const std::string& firstArgument) {
    // Each run starts from a fresh definition, template, parse session and result, so nothing
    // carries over between cases; the first argument counts as filled only when it is not empty.
    vm::CommandDef def{};
    def.CommandType = command;
    def.ExecutionType = vm::EXE_SHELL;
    tmpl_ = vm::CmdTemplate{};
    tmpl_.command = command;
    vm::CopyBounded(tmpl_.text, sizeof tmpl_.text, target.c_str());
    parse_ = vm::ParseSession{};
    vm::CopyBounded(parse_.text, sizeof parse_.text, sentence.c_str());
    vm::CopyBounded(parse_.args[0].text, sizeof parse_.args[0].text, firstArgument.c_str());
    parse_.args[0].filled = firstArgument.empty() ? 0 : 1;
    result_ = vm::ExecResult{};
    return exec.Execute(def, tmpl_, parse_, result_);
  }
  int32_t Run(int command, const std::string& target, const std::string& sentence, const std::string& arg) {
    return Run(exec_, command, target, sentence, arg);
  }

  // The line of the batch file the last request opened, line end as written.
  std::string BatchLine() const {
    // A text no real line equals, so a comparison fails with a readable message.
    if (shell_.requests.empty()) return "(no request)";
    std::string line = vmtest::ReadFileBytes(shell_.requests.back().file);
    // Carriage returns are removed so expected lines can be written with \n on every platform.
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
  }
  // The pending history line is kept in TempShellCmd.txt in the log folder; ForgetPending deletes
  // it so each case sees only its own.
  std::string Pending() const { return vmtest::ReadFileBytes(log_.folder() + "\\TempShellCmd.txt"); }
  void ForgetPending() const { vm::DeleteFileUtf8((log_.folder() + "\\TempShellCmd.txt").c_str()); }

  // The expected start of a batch line: the interpreter's path, the switch and one space, so
  // Cmd("/K") ends in "/K ".
  static std::string Cmd(const char* sw) { return std::string("C:\\WINDOWS\\system32\\cmd.exe ") + sw + " "; }

  vmtest::RecordingShell shell_;
  vm::ScopedSeam<vm::ShellEdge> useShell_{shell_};
  FakeCurrentFolder folder_;
  vm::ScopedSeam<vm::CurrentFolderEdge> useFolder_{folder_};
  // Declared after both seams, so the executor is built once they are installed and destroyed
  // before they are removed.
  vm::CShellExec exec_;
  vm::CmdTemplate tmpl_{};
  vm::ParseSession parse_{};
  vm::ExecResult result_{};
};

TEST_F(ShellTest, EachTargetStartsByItsRule) {
  struct Case {
    const char* what;
    int command;
    std::string target;
    std::string sentence;
    const char* argument;
    std::string line;  // "": the target is opened itself, the argument its parameters
    int show;
    // How the pending history line begins ("": nothing recorded): a program is
    // recorded under its file's name, a document under the name typed.
    std::string recorded;
  };
  // reports ends in a backslash; gone names a file that is never written.
  const std::string reports = dir_.File("Reports") + "\\";
  const std::string gone = dir_.File("gone.doc");
  // 43 bytes long, to check that the first word of a command line is kept whole past 32 bytes.
  const std::string longWord = "a-program-name-longer-than-thirty-two-bytes";
  // Console images and .com files run through the batch file with /K, shown; window programs,
  // documents, shortcuts and a path with .exe only in a folder name use /C, hidden; a batch file
  // is opened itself; a folder or a missing path goes to explorer unquoted; command lines use /K
  // and quote their first word. A missing path is recorded with an empty path part, and command
  // lines are not recorded.
  const Case cases[] = {
      {"console program", vm::CM_SHELL, dir_.File("grep.exe"), "grep -n x", "-n x",
       Cmd("/K") + "\"" + dir_.File("grep.exe") + "\" -n x", vm::kShowNormal, "grep.exe;" + dir_.File("grep.exe") + ";"},
      {"window program", vm::CM_SHELL, dir_.File("game.exe"), "game fast", "fast",
       Cmd("/C") + "\"" + dir_.File("game.exe") + "\" fast", vm::kShowHidden, "game.exe;" + dir_.File("game.exe") + ";"},
      {".com program", vm::CM_SHELL, dir_.File("edit.com"), "edit a", "a",
       Cmd("/K") + "\"" + dir_.File("edit.com") + "\" a", vm::kShowNormal, "edit.com;" + dir_.File("edit.com") + ";"},
      {"batch file", vm::CM_SHELL, dir_.File("run.bat"), "run one two", "one two", "", vm::kShowNormal,
       "run.bat;" + dir_.File("run.bat") + ";"},
      {"document", vm::CM_SHELL, dir_.File("notes.txt"), "notes.txt", "",
       Cmd("/C") + "\"" + dir_.File("notes.txt") + "\" ", vm::kShowHidden, "notes.txt;" + dir_.File("notes.txt") + ";"},
      {"shortcut", vm::CM_SHELL, dir_.File("Writer.lnk"), "Writer", "",
       Cmd("/C") + "\"" + dir_.File("Writer.lnk") + "\" ", vm::kShowHidden, "Writer.lnk;" + dir_.File("Writer.lnk") + ";"},
      {".exe in a folder name", vm::CM_SHELL, dir_.File("my.exe.files\\notes.txt"), "notes", "",
       Cmd("/C") + "\"" + dir_.File("my.exe.files\\notes.txt") + "\" ", vm::kShowHidden,
       "notes.txt;" + dir_.File("my.exe.files\\notes.txt") + ";"},
      {"folder", vm::CM_SHELL, reports, "Reports", "", Cmd("/C") + "\"explorer\" " + reports, vm::kShowHidden,
       "Reports;" + reports + ";"},
      {"nothing on disk", vm::CM_SHELL, gone, "gone.doc", "", Cmd("/C") + "\"explorer\" " + gone, vm::kShowHidden,
       "gone.doc;;"},
      {"command line", vm::CM_CMD_SHELL, "ping *", "ping host", "host", Cmd("/K") + "\"ping\" host", vm::kShowNormal,
       ""},
      {"command without arguments", vm::CM_CMD_SHELL, "dir", "dir", "", Cmd("/K") + "\"dir\" ", vm::kShowNormal, ""},
      {"long first word", vm::CM_CMD_SHELL, "*", longWord + " -x", "-x", Cmd("/K") + "\"" + longWord + "\" -x",
       vm::kShowNormal, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell_.requests.clear();
    // Clears the requests and the pending line so each case is checked alone.
    ForgetPending();
    EXPECT_EQ(Run(c.command, c.target, c.sentence, c.argument), 1);
    ASSERT_EQ(shell_.requests.size(), 1u);
    const vm::ShellRequest& asked = shell_.requests[0];
    EXPECT_EQ(asked.verb, "open");
    EXPECT_EQ(asked.showCommand, c.show);
    // Opened directly, the shell gets the target and the argument; otherwise the parameters stay
    // empty and the whole line is in the batch file.
    if (c.line.empty()) {
      EXPECT_EQ(asked.file, c.target);
      EXPECT_EQ(asked.parameters, c.argument);
    } else {
      EXPECT_EQ(asked.parameters, "");
      EXPECT_EQ(BatchLine(), c.line + "\n");
    }
    if (c.recorded.empty()) {
      EXPECT_EQ(Pending(), "");
    } else {
      // rfind at 0 tests for a prefix; what follows the name and path is not checked.
      EXPECT_EQ(Pending().rfind(c.recorded, 0), 0u) << Pending();
    }
  }
}

TEST_F(ShellTest, TheBarHidesOnlyWhenAProcessCameBack) {
  struct Case {
    vmtest::RecordingShell::Answer answer;
    int kind;
    const char* text;
  };
  // Only an answer carrying a process handle hides the bar; a start without a handle, or a failed
  // start, shows Could not run with the typed sentence. The call returns 1 in all three.
  const Case cases[] = {
      {{true, 42, 77}, vm::RES_HIDE_BAR, ""},
      {{true, 42, 0}, vm::RES_RESULT_LINE, "Could not run: game fast"},
      {{false, vm::kShellFileNotFound, 0}, vm::RES_RESULT_LINE, "Could not run: game fast"},
  };
  for (const Case& c : cases) {
    shell_.closed.clear();
    shell_.otherwise = c.answer;
    EXPECT_EQ(Run(vm::CM_SHELL, dir_.File("game.exe"), "game fast", "fast"), 1);
    EXPECT_EQ(result_.kind, c.kind) << c.text;
    EXPECT_STREQ(result_.text, c.text);
    // The handle is closed, and only a handle that was given.
    EXPECT_EQ(shell_.closed, c.answer.handle != 0 ? std::vector<uintptr_t>{77} : std::vector<uintptr_t>{});
  }
}

TEST_F(ShellTest, ABatchFileThatCannotBeWrittenIsShownAndLogged) {
  struct Case {
    int command;
    std::string target;
    const char* sentence;
    const char* message;
  };
  const Case cases[] = {
      {vm::CM_SHELL, dir_.File("grep.exe"), "grep", "Could not write the console batch file "},
      {vm::CM_SHELL, dir_.File("game.exe"), "game", "Could not write the batch file "},
      {vm::CM_SHELL, dir_.File("notes.txt"), "notes.txt", "Could not write the batch file "},
      {vm::CM_CMD_SHELL, "dir", "dir", "Could not write the batch file "},
  };
  // Logging once before AppData is redirected, as the logged line says, keeps the log where it was
  // while the batch folder moves to a folder with no Velmarin subfolder.
  vm::Log(1, vm::LOG_TO_FILE, "the log's own path is fixed from here on\n");
  vmtest::ScopedTempDir elsewhere;  // no "Velmarin" folder in it: the batch file cannot be opened
  vmtest::ScopedRegValue appData(vm::RegRoot::CurrentUser, kShellFolders, "AppData", elsewhere.path());
  int number = 0;  // the batch files' names go round even when none can be written
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    ui_.messages.clear();
    log_.Clear();
    // Each failure returns -1, shows the message with the batch file's path, logs the same text
    // and starts nothing; the console program has its own message.
    EXPECT_EQ(Run(c.command, c.target, c.sentence, ""), -1);
    // The number rises by one per attempt, 1 to 4 here, though no file was written.
    const std::string text =
        c.message + elsewhere.path() + "\\Velmarin\\VelmarinRun_" + std::to_string(++number) + ".bat";
    EXPECT_EQ(ui_.messages, std::vector<std::string>{text});
    EXPECT_TRUE(log_.Contains(text)) << text;
    EXPECT_TRUE(shell_.requests.empty());
  }
}

// The file command and the folder browser, with the dialogs' answers scripted.
class FileCommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The open folder is set to Reports before the executor is made, and the first dialog starts
    // there.
    ASSERT_TRUE(vm::ProfileWriteString(settingsPath_.c_str(), "WorkingDirs", vm::kOpenFolderKey, start_.c_str()));
    // This exec_ is a pointer that hides the fixture's CShellExec; Open runs the executor
    // ExecFactory made.
    exec_ = vm::ExecFactory(vm::EXE_SHELL);
    ASSERT_NE(exec_, nullptr);
  }
  int32_t Open(const char* tmplText, const char* filter = "") {
    return Run(*exec_, vm::CM_FILEOPEN, tmplText, "open file", filter);
  }
  std::string OpenKey() const {
    return vm::ProfileReadString(settingsPath_.c_str(), "WorkingDirs", vm::kOpenFolderKey, "", vm::kMaxPath);
  }

  std::string start_ = dir_.File("Reports");
  vm::CBaseExec* exec_ = nullptr;
};

TEST_F(FileCommandTest, ACancelledFileDialogHidesTheBar) {
  // An empty choice is a cancel: -1, the bar hidden with the not-understood text, nothing started
  // and no history.
  ui_.choices = {""};
  EXPECT_EQ(Open("open file", "*.txt"), -1);
  EXPECT_EQ(ui_.dialogs, (std::vector<vmtest::ShownDialog>{{false, "Choose a file or folder", start_, "*.txt"}}));
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  EXPECT_STREQ(result_.text, "Sorry, I did not understand that");
  EXPECT_TRUE(shell_.requests.empty());
  EXPECT_TRUE(vm::ListHistory().empty());
}

TEST_F(FileCommandTest, AChosenFileStartsAndIsRemembered) {
  const std::string chosen = dir_.File("my.exe.files\\notes.txt");
  const std::string folder = dir_.File("my.exe.files") + "\\";
  ui_.choices = {chosen};
  EXPECT_EQ(Open("open file", "*.txt"), 1);
  EXPECT_EQ(ui_.dialogs.at(0).filter, "*.txt");
  // The filter is no argument of the file; the history names it once, by its name.
  EXPECT_EQ(BatchLine(), Cmd("/C") + "\"" + chosen + "\" \n");
  EXPECT_EQ(shell_.requests.at(0).showCommand, vm::kShowHidden);
  // The built-in shell template takes the chosen path as its text.
  EXPECT_STREQ(vm::BuiltInTemplateRecord(vm::BUILTIN_SHELL)->text, chosen.c_str());
  EXPECT_EQ(Pending().rfind("notes.txt;" + chosen + ";", 0), 0u) << Pending();
  // The pending line holds a single line break, at its end.
  EXPECT_EQ(Pending().find('\n'), Pending().size() - 1) << Pending();
  // History gets the file's name, then a cd to its folder, though the current folder is not
  // changed.
  EXPECT_EQ(vm::ListHistory(), (std::vector<std::string>{"notes.txt", "cd " + folder}));
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  EXPECT_TRUE(folder_.changes.empty());

  // The next dialog starts where this one ended, also after a restart.
  ui_.choices = {""};
  Open("open file");
  // The next dialog starts in the chosen file's folder, backslash included; ReleaseExecs writes it
  // to the settings so it outlasts the executor.
  EXPECT_EQ(ui_.dialogs.at(1).startFolder, folder);
  vm::ReleaseExecs();
  EXPECT_EQ(OpenKey(), folder);
}

// The shell template holds 199 bytes of a chosen path; a cut path would start
// another file, or none.
TEST_F(FileCommandTest, AChosenPathTooLongToHoldIsNotStarted) {
  const std::string chosen = dir_.File(std::string(200, 'n') + ".txt");
  ui_.choices = {chosen};
  // Past the limit the path gives -1 and a Could not run line with the whole path, with no start
  // and no pending line.
  EXPECT_EQ(Open("open file"), -1);
  EXPECT_TRUE(shell_.requests.empty());
  EXPECT_EQ(result_.kind, vm::RES_RESULT_LINE);
  EXPECT_EQ(result_.text, "Could not run: " + chosen);
  EXPECT_EQ(Pending(), "");
}

TEST_F(FileCommandTest, AChosenFolderBecomesTheWorkingFolder) {
  const std::string chosen = dir_.File("my.exe.files");
  ui_.choices = {chosen};
  ui_.ClearPosts();
  // A chosen folder is not opened: it becomes the current folder, a result line names it, an empty
  // input line follows, and history gets a cd.
  EXPECT_EQ(Open("open file"), 1);
  EXPECT_TRUE(shell_.requests.empty());
  EXPECT_EQ(folder_.changes, std::vector<std::string>{chosen});
  EXPECT_EQ(ui_.Posts(), (std::vector<vmtest::PostedRequest>{{vm::RES_RESULT_LINE, "Working folder: (" + chosen + ")"},
                                                             {vm::RES_INPUT_LINE, ""}}));
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  EXPECT_EQ(vm::ListHistory(), std::vector<std::string>{"cd " + chosen});
}

TEST_F(FileCommandTest, TheFolderBrowserChangesTheWorkingFolder) {
  ui_.choices = {""};
  // A template text of CD, in either case, opens the folder browser with no start folder or
  // filter; a cancel there returns 1, unlike the file dialog's -1.
  EXPECT_EQ(Open("CD"), 1);
  EXPECT_EQ(ui_.dialogs, (std::vector<vmtest::ShownDialog>{{true, "Choose a file or folder", "", ""}}));
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  EXPECT_STREQ(result_.text, "Sorry, I did not understand that");
  EXPECT_TRUE(folder_.changes.empty());

  const std::string chosen = dir_.File("my.exe.files");
  ui_.choices = {chosen};
  // Here the chosen folder comes back as the result line instead of being posted; ReleaseExecs
  // then stores it as the open folder.
  EXPECT_EQ(Open("cd"), 1);
  EXPECT_EQ(result_.kind, vm::RES_RESULT_LINE);
  EXPECT_EQ(result_.text, "Working folder: (" + chosen + ")");
  EXPECT_EQ(folder_.changes, std::vector<std::string>{chosen});
  EXPECT_EQ(vm::ListHistory(), std::vector<std::string>{"cd " + chosen});
  EXPECT_TRUE(shell_.requests.empty());
  vm::ReleaseExecs();
  EXPECT_EQ(OpenKey(), chosen);
}

TEST_F(ShellTest, AnEmptyOpenFolderIsTheDocumentsFolder) {
  vmtest::ScopedTempDir documents;
  vmtest::ScopedRegValue personal(vm::RegRoot::CurrentUser, kShellFolders, "Personal", documents.path());
  // The value empty makes the dialog start in the folder Personal points at.
  ASSERT_TRUE(vm::ProfileWriteString(settingsPath_.c_str(), "WorkingDirs", vm::kOpenFolderKey, "empty"));
  vm::CBaseExec* exec = vm::ExecFactory(vm::EXE_SHELL);
  ASSERT_NE(exec, nullptr);
  Run(*exec, vm::CM_FILEOPEN, "open file", "open file", "");
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_EQ(ui_.dialogs[0].startFolder, documents.path());
}

#if defined(_WIN32)
// The system's shell, noting the id of every process it starts: a console
// program's command window stays open (that is what it is for), so the test
// ends it, and whatever that window started, itself.
class NotingShell : public vm::ShellEdge {
 public:
  ~NotingShell() override { EndStarted(); }
  vm::ShellOutcome Execute(const vm::ShellRequest& request) override {
    vm::ShellOutcome outcome = vm::ShellEdge::Default().Execute(request);
    // Only the id is kept here; the handle stays in the outcome that is returned.
    if (outcome.process) started_.push_back(GetProcessId(reinterpret_cast<HANDLE>(outcome.process.get())));
    return outcome;
  }
  void CloseProcess(uintptr_t handle) override { vm::ShellEdge::Default().CloseProcess(handle); }
  bool SystemFolder(std::string& folder) override { return vm::ShellEdge::Default().SystemFolder(folder); }
  bool ToConsoleText(const std::string& text, std::string& console) override {
    return vm::ShellEdge::Default().ToConsoleText(text, console);
  }

 private:
  // The started processes and all their descendants, by id.
  void EndStarted() {
    // The list grows while it is walked, so children of children are found; the snapshot is taken
    // once, so processes started after it are missed.
    std::vector<DWORD> ours = started_;
    vm::win::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return;
    for (size_t i = 0; i < ours.size(); ++i) {
      PROCESSENTRY32W entry = {};
      entry.dwSize = sizeof entry;
      for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == ours[i]) ours.push_back(entry.th32ProcessID);
      }
    }
    for (DWORD id : ours) {
      vm::win::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
      if (!process) continue;  // ended on its own
      // Each process is ended and waited for up to 5 seconds, so none outlives the test.
      TerminateProcess(process.get(), 0);
      WaitForSingleObject(process.get(), 5000);
    }
  }
  std::vector<DWORD> started_;
};

// The lines the probes wrote, once there are count of them (20 s at most).
std::vector<std::string> AwaitLines(const std::string& path, size_t count) {
  std::vector<std::string> lines;
  // Polls every 100 ms at most 200 times, about 20 seconds, rereading the whole file; a last line
  // without its line break is not counted.
  for (int i = 0; i < 200 && lines.size() < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string all = vmtest::ReadFileBytes(path);
    lines.clear();
    for (size_t pos = 0, lf; (lf = all.find('\n', pos)) != std::string::npos; pos = lf + 1) {
      lines.push_back(all.substr(pos, lf - pos));
    }
  }
  // Sorted, so the console probe's line comes before the window probe's whatever their order in
  // the file.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The real shell and command interpreter start a console program in its command
// window and a window program through the hidden one, each with its argument.
TEST_F(ShellTest, ConsoleAndWindowProgramsReallyStart) {
  NotingShell windows;
  // The real shell replaces the recording one for this test; when windows goes out of scope after
  // its seam, every process it noted is ended.
  vm::ScopedSeam<vm::ShellEdge> useWindows(windows);
  const std::string log = dir_.File("probes.log");
  // VM_PROBE_LOG names the file whose lines AwaitLines reads; it is cleared once they are read,
  // before any assertion can stop the test.
  vmtest::SetEnv("VM_PROBE_LOG", log);
  const std::string console = vmtest::StandinPath("console_probe.exe");
  const std::string window = vmtest::StandinPath("window_probe.exe");
  EXPECT_EQ(Run(vm::CM_SHELL, console, "console_probe first", "first"), 1);
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  EXPECT_EQ(Run(vm::CM_SHELL, window, "window_probe second", "second"), 1);
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  const std::vector<std::string> lines = AwaitLines(log, 2);
  vmtest::SetEnv("VM_PROBE_LOG", "");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("console ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("first"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("window ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("second"), std::string::npos) << lines[1];
}
#endif

}  // namespace
