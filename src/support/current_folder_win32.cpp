// The process's current folder and drive on Windows.
#include <direct.h>
#include <windows.h>

#include <string>

#include "support/current_folder_edge.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

class Win32CurrentFolder final : public CurrentFolderEdge {
 public:
  bool Get(std::string& folder) override {
    // Asked with no buffer, the call returns the length needed, terminator included.
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return false;
    std::wstring buffer(needed, L'\0');
    DWORD written = GetCurrentDirectoryW(needed, buffer.data());
    // written excludes the terminator; a value at or above needed means the folder grew between
    // the two calls.
    if (written == 0 || written >= needed) return false;
    buffer.resize(written);
    folder = win::Narrow(buffer);
    return true;
  }

  int Set(const std::string& folder) override {
    if (SetCurrentDirectoryW(win::Wide(folder).c_str())) return 1;
    DWORD error = GetLastError();
    // The code is negated to differ from the success value 1; the top bit is masked so the result
    // stays negative, and 0 maps to -1.
    return error == 0 ? -1 : -static_cast<int>(error & 0x7fffffff);
  }

  bool SelectDrive(int drive) override { return drive >= 1 && drive <= 26 && _chdrive(drive) == 0; }

  bool FullPath(const std::string& path, std::string& full, size_t capacity) override {
    if (path.empty() || capacity == 0) return false;
    std::wstring wide = win::Wide(path);
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    // n is the length without terminator, or the size needed when the buffer is short; capacity is
    // compared in UTF-16 units.
    if (n == 0 || n >= std::size(buffer) || n > capacity - 1) return false;
    full = win::Narrow(buffer, n);
    return true;
  }
};

}  // namespace

CurrentFolderEdge& CurrentFolderEdge::Default() {
  static Win32CurrentFolder edge;
  return edge;
}

}  // namespace vm
