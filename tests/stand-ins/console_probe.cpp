// A console program for the shell executor's tests under Wine: its image says
// Subsystem 3 (a console program), and when started it appends the command line
// it was given, as one UTF-8 line, to the file named by VM_PROBE_LOG, and ends.
#include <windows.h>

#include <string>

#include "support/win32_owners.h"

int wmain() {
  wchar_t logPath[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"VM_PROBE_LOG", logPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  std::string line = "console " + vm::win::Narrow(GetCommandLineW()) + "\n";
  vm::win::UniqueFile log(
      CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!log) return 1;
  DWORD written = 0;
  WriteFile(log.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return written == line.size() ? 0 : 1;
}
