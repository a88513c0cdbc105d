// A browser stand-in for the tests under Wine: registered as the handler of web
// addresses in the test's registry, it appends the command line it was started
// with, as one UTF-8 line, to the file named by VM_FAKE_BROWSER_LOG, and ends.
#include <windows.h>

#include <string>

#include "support/win32_owners.h"

int wmain() {
  wchar_t logPath[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"VM_FAKE_BROWSER_LOG", logPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  std::string line = vm::win::Narrow(GetCommandLineW()) + "\n";
  vm::win::UniqueFile log(
      CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!log) return 1;
  DWORD written = 0;
  WriteFile(log.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return written == line.size() ? 0 : 1;
}
