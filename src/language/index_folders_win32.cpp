// Where Windows keeps its own programs, and the folders of "%path%".
#include <windows.h>

#include <algorithm>

#include "language/program_index.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

constexpr DWORD kPathVariableMax = 8192;

// A result of 0 means the call failed, and a result of MAX_PATH or more means the folder did not
// fit the buffer; both are refused.
bool FolderFrom(UINT (*query)(LPWSTR, UINT), std::string& folder) {
  wchar_t buffer[MAX_PATH];
  UINT n = query(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  folder = win::Narrow(buffer, n);
  return true;
}

class WindowsSystemFolders final : public IndexSystemFolders {
 public:
  bool WindowsFolder(std::string& folder) override { return FolderFrom(GetWindowsDirectoryW, folder); }
  bool SystemFolder(std::string& folder) override { return FolderFrom(GetSystemDirectoryW, folder); }
  bool PathVariable(std::string& path) override {
    // Called without a buffer, the function returns the size the value needs, terminator included.
    DWORD needed = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (needed == 0) return false;
    std::wstring buffer(needed, L'\0');
    DWORD n = GetEnvironmentVariableW(L"PATH", buffer.data(), needed);
    // A result of needed or more means the variable grew between the two calls; the read is then
    // refused and not retried.
    if (n == 0 || n >= needed) return false;
    // Only the first part of an overlong value is read.
    buffer.resize(std::min<DWORD>(n, kPathVariableMax));
    path = win::Narrow(buffer);
    return true;
  }
};

}  // namespace

// The process has one instance, built on the first call and returned on every later one.
IndexSystemFolders& IndexSystemFolders::Default() {
  static WindowsSystemFolders folders;
  return folders;
}

}  // namespace vm
