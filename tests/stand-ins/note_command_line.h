// What the stand-in programs share: appending the command line they were started
// with, as one UTF-8 line, to the file an environment variable names.
#pragma once

#include <windows.h>

#include <string>

#include "support/win32_owners.h"

// 0 when the line was written; 1 when the file cannot be written; 2 when the
// variable is not set.
inline int NoteCommandLine(const wchar_t* variable, const std::string& prefix) {
  wchar_t logPath[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(variable, logPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  std::string line = prefix + vm::win::Narrow(GetCommandLineW()) + "\n";
  vm::win::UniqueFile log(
      CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!log) return 1;
  DWORD written = 0;
  WriteFile(log.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return written == line.size() ? 0 : 1;
}
