// Starting programs, documents and the web agent: through the shell, or through a
// one-line batch file that cmd.exe runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/shell_edge.h"

namespace vm {

// How the batch file runs its target.
inline constexpr int kBatchKeepWindow = 0;  // cmd.exe /K: the command window stays open
inline constexpr int kBatchEndWindow = 1;   // cmd.exe /C: the interpreter ends with the command
inline constexpr int kBatchDirect = 2;      // the target itself, no interpreter before it

// The longest target, arguments or shell parameters, in the text written for the
// system (after conversion); longer ones are refused, never cut.
inline constexpr size_t kBatchTextMax = 259;

// Writes the one line that runs target with arguments in the given mode into the
// next batch file of the per-user data folder: "\VelmarinRun_1.bat" .. "_9", "_0",
// then "_1" again, so that at most ten exist (the web agent's build always writes
// "\VelmarinRun.bat"). outPath (kMaxPath bytes) receives the file's full path.
// Main program: target and arguments are UTF-8 and are written in the console's
// code page. Refused (-1, logged, no file written): an unknown mode, an empty
// target, a target holding a double quote, a line break in either text, a text
// longer than kBatchTextMax or with a character the console's code page lacks.
// 1 or -1.
int CreateBat(char* outPath, const char* target, const char* arguments, int mode);

// Asks the shell to open file with verb (nullptr or "": the default), parameters
// and directory (nullptr or "": none), shown as showCommand. When the shell
// refuses with access denied, runs the file through a hidden cmd.exe /C batch file
// instead (once: that start itself does not fall back again). The new process's
// handle, or an empty one when nothing was started (or the shell gave no handle).
// Parameters longer than kBatchTextMax are refused.
ProcessHandle OpenWithShell(uintptr_t ownerWindow, const char* verb, const char* file, const char* parameters,
                            const char* directory, int showCommand);

}  // namespace vm
