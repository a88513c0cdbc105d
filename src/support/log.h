// The one logging call of both programs: printf-style messages filtered by level,
// sent to the log file, the debugger output and/or a message box.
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

// Local time as the log line shows it.
struct LogTime {
  int day;
  int month;  // 1-12
  int year;   // full year, e.g. 2009
  int hour;
  int minute;
};

// Hooks. Passing nullptr restores the system's own behaviour.
using LogClockFn = LogTime (*)();
void SetLogClock(LogClockFn clock);
using MessageBoxFn = void (*)(const char* text, const char* caption);
void SetMessageBoxHandler(MessageBoxFn handler);
MessageBoxFn GetMessageBoxHandler();
// Text of a user-interface string by id, once the string table is loaded.
using UiStringFn = const char* (*)(int id);
void SetUiStringLookup(UiStringFn lookup);

// Where the debugger output is also printed (standard output unless changed; a
// console program whose standard output is its answer sends it to stderr).
void SetLogConsole(FILE* console);

// Caption of the message boxes (the main window's title in the main program).
void SetLogCaption(const char* caption);

// Shows a message box through the current handler (the log's flag 4 and the
// failure box of the log file both come through here).
void ShowMessageBox(const char* text, const char* caption);

// The log file path as worked out so far ("" before the first message).
const char* GetLogPath();
// Forgets the log path so the next message works it out again (tests, relocation).
void ResetLogPath();

}  // namespace vm
