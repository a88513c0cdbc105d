// Starting a program of the installation folder hidden, through a batch file: the
// web agent (maintenance runs and request tasks) and the documents the program
// ships or keeps ("Readme.pdf", the phone list).
#pragma once

#include <cstdint>

namespace vm {

// forceFlag without argument text: no arguments at all.
inline constexpr int32_t kSideExecNoArguments = -124;

// Saves the usage counters (the agent sends what they say now), then runs program
// (a name in the installation folder, or a full path "X:\..." or "\\server\...")
// through a hidden batch file: directly with argumentText when there is one,
// otherwise through cmd.exe /C with "window debug-level forceFlag" (or nothing
// when forceFlag is kSideExecNoArguments). Never waits for the process. 1 or -1.
int32_t RunSideExec(uintptr_t window, const char* program, int32_t forceFlag, const char* argumentText);

}  // namespace vm
