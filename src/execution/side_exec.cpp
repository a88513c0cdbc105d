// RunSideExec: the main program's one way to start the web agent and the files of
// its installation. The start goes through a batch file, so that the agent runs
// hidden whatever kind of file the program is, and the handle is closed at once:
// the program never waits for what it started (a request task waits for its
// result file instead).
#include "execution/side_exec.h"

#include <cstdio>
#include <string>

#include "language/usage_stats.h"
#include "support/batch_launcher.h"
#include "support/data_locations.h"
#include "support/log.h"
#include "support/registry.h"

namespace vm {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "X:\..." or a network path "\\server\...": no installation folder goes before it.
bool IsFullPath(const char* program) {
  if (IsLetter(program[0]) && program[1] == ':' && program[2] == '\\') return true;
  return program[0] == '\\' && program[1] == '\\';
}

// The installation folder and the program with exactly one backslash between
// them: the folder is written with a trailing backslash or without one, and the
// program's name with a leading one or without.
bool ProgramPath(const char* program, std::string& path) {
  if (IsFullPath(program)) {
    path = program;
    return true;
  }
  char folder[kMaxPath];
  if (ReadInstallDir(folder, sizeof folder) != 1) return false;  // logged by the reader
  path = folder;
  if (path.empty()) {
    Log(1, LOG_FILE_AND_DEBUGGER, "RunSideExec: the installation folder is empty\n");
    return false;
  }
  const bool folderEnds = path.back() == '\\';
  const bool nameBegins = program[0] == '\\';
  if (folderEnds && nameBegins) {
    path.pop_back();
  } else if (!folderEnds && !nameBegins) {
    path += '\\';
  }
  path += program;
  return true;
}

int32_t Run(uintptr_t window, const char* program, int32_t forceFlag, const char* argumentText) {
  SaveStat();  // a failure is logged there; the agent then sends the older counts

  const bool withText = argumentText != nullptr && *argumentText != '\0';
  std::string arguments;
  if (withText) {
    arguments = argumentText;
  } else if (forceFlag != kSideExecNoArguments) {
    // The agent reads the window back as a 32-bit number, which is all of a
    // window handle that Windows uses.
    char text[48];
    snprintf(text, sizeof text, "%d %d %d", static_cast<int>(static_cast<int32_t>(window)), GetDebugLevel(),
             static_cast<int>(forceFlag));
    arguments = text;
  }

  if (program == nullptr || *program == '\0') {
    Log(1, LOG_FILE_AND_DEBUGGER, "RunSideExec: no program\n");
    return -1;
  }
  std::string path;
  if (!ProgramPath(program, path)) return -1;

  char batch[kMaxPath] = "";
  if (CreateBat(batch, path.c_str(), arguments.c_str(), withText ? kBatchDirect : kBatchEndWindow) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "RunSideExec Failed to execute %s\n", batch);
    return -1;
  }
  ProcessHandle process = OpenWithShell(window, "open", batch, nullptr, nullptr, kShowHidden);
  if (!process) {
    Log(1, LOG_FILE_AND_DEBUGGER, "RunSideExec Failed to execute %s\n", batch);
    return -1;
  }
  process.reset();  // never waited for
  return 1;
}

}  // namespace

int32_t RunSideExec(uintptr_t window, const char* program, int32_t forceFlag, const char* argumentText) {
  try {
    return Run(window, program, forceFlag, argumentText);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "RunSideExec:: Unknown Exception\n");
    return -1;
  }
}

}  // namespace vm
