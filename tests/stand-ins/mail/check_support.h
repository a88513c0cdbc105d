// What the check programs of the stand-in libraries share: failures counted
// and printed, the program's own folder, a temporary folder of their own, and
// whole files written and read back by lines.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/win32_owners.h"

namespace check_support {

inline int g_failures = 0;

inline void Fail(const std::string& what) {
  std::printf("FAILED: %s\n", what.c_str());
  ++g_failures;
}

inline void Expect(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

inline std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// A folder of our own under the temporary folder, named by prefix and the
// process, emptied and removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const wchar_t* prefix) {
    wchar_t base[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, base);
    if (n == 0 || n >= MAX_PATH) return;
    path_ = std::wstring(base, n) + prefix + std::to_wstring(GetCurrentProcessId()) + L"\\";
    if (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) path_.clear();
  }
  ~TempFolder() {
    if (path_.empty()) return;
    WIN32_FIND_DATAW found;
    {
      vm::win::UniqueFind find(FindFirstFileW((path_ + L"*").c_str(), &found));
      bool more = static_cast<bool>(find);
      while (more) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((path_ + found.cFileName).c_str());
        more = FindNextFileW(find.get(), &found) != FALSE;
      }
    }
    RemoveDirectoryW(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

inline bool WriteWhole(const std::wstring& path, const std::string& text) {
  vm::win::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

// The file's lines as they are (a carriage return stays in its line); none if
// there is no file.
inline std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  vm::win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return lines;
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace check_support
