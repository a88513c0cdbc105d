// The batch launcher. A batch file holds exactly one line:
//
//   modes 0 and 1:  <system folder>\cmd.exe /K|/C "<target>" <arguments>
//   mode 2:         "<target>" <arguments>
//
// written in text mode (so the line ends in CR LF on Windows), in the code page
// cmd.exe reads batch files in: the console's. The target is quoted and must stay
// one path, so a quote or a line break in it would let the rest of the text run as
// commands; the arguments are the interpreter's to read (the browser's batch line
// passes "%1 %2 ..."), but a line break there would still add a second command.
// Both are refused, as is anything the fixed 260-byte buffers of the format
// cannot hold: a cut path would start another program.
#include "support/batch_launcher.h"

#include <cstdio>
#include <string>

#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

namespace {

#if !defined(VM_AGENT_BUILD)
// The number of the last batch file written; the next one is this plus one, after
// 9 comes 0. Starts one short of "_1".
int g_batchCounter = 0;
const ProcessStateReset kReset([] { g_batchCounter = 0; });
#endif

// The next batch file's name, "\VelmarinRun_%d.bat" turning through ten numbers.
std::string NextBatchName() {
#if defined(VM_AGENT_BUILD)
  return "\\VelmarinRun.bat";
#else
  g_batchCounter = (g_batchCounter + 1) % 10;
  char name[32];
  snprintf(name, sizeof name, "\\VelmarinRun_%d.bat", g_batchCounter);
  return name;
#endif
}

// text as the batch file holds it: the main program's UTF-8 in the console's code
// page, the agent's bytes as they are.
bool ToBatchText(const std::string& text, std::string& out) {
#if defined(VM_AGENT_BUILD)
  out = text;
  return true;
#else
  return Seam<ShellEdge>::Get().ToConsoleText(text, out);
#endif
}

// Checks one text of the line and converts it; logs why when it cannot go in.
bool PrepareText(const char* what, const char* text, bool quoted, std::string& out) {
  const std::string in = text != nullptr ? text : "";
  if (in.find_first_of(quoted ? "\r\n\"" : "\r\n") != std::string::npos) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat: line break or quote in %s: %s\n", what, in.c_str());
    return false;
  }
  if (!ToBatchText(in, out)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat: characters the console cannot show in %s: %s\n", what, in.c_str());
    return false;
  }
  if (out.size() > kBatchTextMax) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat: %s too long (more than 259 characters): %s\n", what, in.c_str());
    return false;
  }
  return true;
}

// The one line of the batch file, without its line end; false when it cannot be made.
bool BuildLine(const char* target, const char* arguments, int mode, std::string& line) {
  if (mode != kBatchKeepWindow && mode != kBatchEndWindow && mode != kBatchDirect) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat: unknown mode %d\n", mode);
    return false;
  }
  if (target == nullptr || *target == '\0') {
    Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat: no target\n");
    return false;
  }
  std::string quotedTarget;
  std::string args;
  if (!PrepareText("target", target, true, quotedTarget) || !PrepareText("arguments", arguments, false, args)) {
    return false;
  }
  if (mode == kBatchDirect) {
    line = "\"" + quotedTarget + "\" " + args;
    return true;
  }
  std::string systemFolder;
  std::string folder;
  if (!Seam<ShellEdge>::Get().SystemFolder(systemFolder) || !ToBatchText(systemFolder, folder)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat: Failed to get the system folder\n");
    return false;
  }
  const char* mark = mode == kBatchEndWindow ? "/C" : "/K";
  line = folder + "\\cmd.exe " + mark + " \"" + quotedTarget + "\" " + args;
  return true;
}

int WriteBatchFile(char* outPath, const std::string& line) {
  // The name is taken only for a line that can be written, so refused calls do
  // not turn the ten files round.
  if (GenerateUserDirFname(NextBatchName().c_str(), outPath) != 1) return -1;
  bool written = false;
  {
    FilePtr file = OpenFileUtf8(outPath, "w");  // text mode: the line ends in CR LF on Windows
    if (!file) {
      Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat: Failed to open %s", outPath);
      return -1;
    }
    const std::string text = line + "\n";
    written = fwrite(text.data(), 1, text.size(), file.get()) == text.size() && fflush(file.get()) == 0;
  }
  if (!written) {
    // Half a line could run half a command: nothing is left behind.
    Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat: Failed to write %s\n", outPath);
    DeleteFileUtf8(outPath);
    return -1;
  }
  return 1;
}

// Parameters as the shell receives them: the main program converts them to
// UTF-16, where they must fit the 260-character buffer of the format.
bool ParametersFit(const char* parameters) {
  if (parameters == nullptr) return true;
#if defined(VM_AGENT_BUILD)
  const size_t length = std::string(parameters).size();
#else
  const size_t length = Utf8ToUtf16(parameters).size();
#endif
  if (length <= kBatchTextMax) return true;
  Log(1, LOG_FILE_AND_DEBUGGER, "OpenWithShell: parameters too long (more than 259 characters): %s\n", parameters);
  return false;
}

ProcessHandle Open(uintptr_t ownerWindow, const char* verb, const char* file, const char* parameters,
                   const char* directory, int showCommand, bool mayFallBack) {
  if (!ParametersFit(parameters)) return ProcessHandle();
  ShellRequest request;
  request.ownerWindow = ownerWindow;
  request.verb = verb != nullptr ? verb : "";
  request.file = file != nullptr ? file : "";
  request.parameters = parameters != nullptr ? parameters : "";
  request.directory = directory != nullptr ? directory : "";
  request.showCommand = showCommand;
  ShellOutcome outcome = Seam<ShellEdge>::Get().Execute(request);
  if (outcome.succeeded && outcome.instance > kShellLastError) return std::move(outcome.process);
  // Any handle a refused call left behind is closed with the outcome.
  if (outcome.instance != kShellAccessDenied || !mayFallBack) return ProcessHandle();

  // The shell may not open the file itself, but the command interpreter may still
  // run it. The batch file's own start does not fall back again: a folder where
  // nothing may run would otherwise write batch files without end.
  char batch[kMaxPath] = "";
  if (CreateBat(batch, request.file.c_str(), request.parameters.c_str(), kBatchEndWindow) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Create batch file %s", batch);
    return ProcessHandle();
  }
  return Open(0, "open", batch, nullptr, nullptr, kShowHidden, false);
}

}  // namespace

int CreateBat(char* outPath, const char* target, const char* arguments, int mode) {
  if (outPath == nullptr) return -1;
  outPath[0] = '\0';
  try {
    std::string line;
    if (!BuildLine(target, arguments, mode, line)) return -1;
    return WriteBatchFile(outPath, line);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CreateBat:: Unknown Exception\n");
    return -1;
  }
}

ProcessHandle OpenWithShell(uintptr_t ownerWindow, const char* verb, const char* file, const char* parameters,
                            const char* directory, int showCommand) {
  try {
    return Open(ownerWindow, verb, file, parameters, directory, showCommand, true);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "OpenWithShell:: Unknown Exception\n");
    return ProcessHandle();
  }
}

}  // namespace vm
