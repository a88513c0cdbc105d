// The one logging call of both programs: printf-style messages filtered by level,
// sent to the log file, the debugger output and/or a message box. Time stamps
// come from the clock in place (support/clock.h), message boxes go to the user
// interface in place under the program's title (support/ui.h), and the failure
// box of the log file takes its text from the user-interface strings.
#pragma once

#include <cstddef>
#include <cstdio>

namespace vm {

enum LogOutput : int {
  LOG_TO_FILE = 1,
  LOG_TO_DEBUGGER = 2,  // also printed to standard output
  LOG_TO_MSGBOX = 4,
  LOG_FILE_AND_DEBUGGER = 3,
};

// Longest formatted message, in bytes; the rest of a longer one is dropped.
inline constexpr size_t kLogMessageMax = 2111;

#if defined(__GNUC__)
#define VM_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define VM_PRINTF_LIKE(fmt, args)
#endif

void Log(int level, int flags, const char* format, ...) VM_PRINTF_LIKE(3, 4);

void SetDebugLevel(int level);
int GetDebugLevel();

// Where the debugger output is also printed (standard output unless changed; a
// console program whose standard output is its answer sends it to stderr).
void SetLogConsole(FILE* console);

// The log file path as worked out so far ("" before the first message).
const char* GetLogPath();
// Forgets the log path so the next message works it out again (tests, relocation).
void ResetLogPath();

}  // namespace vm
