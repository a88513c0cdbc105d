// What the two mail stand-in libraries share: the files they read (a fixture,
// a control file) and the record they append to, each named by an environment
// variable or else found next to the library itself. A test sets the variables
// in its own process before it drives the library, so each test has files of its
// own; a program that loads the library without them (an end-to-end run) finds
// the files beside it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/win32_owners.h"

namespace mail_standin {

// The folder of the module this code is linked into (the stand-in library, not
// the program that loaded it), with its trailing backslash; empty if unknown.
inline std::wstring OwnFolder() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&OwnFolder), &self)) {
    return std::wstring();
  }
  // Long paths are allowed: grow until the name fits, up to the longest path there is.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The file the variable names when it is set and not empty, else `besideUs` in
// our own folder.
inline std::wstring FilePath(const wchar_t* variable, const wchar_t* besideUs) {
  DWORD size = GetEnvironmentVariableW(variable, nullptr, 0);
  if (size > 1) {
    std::wstring value(size, L'\0');
    DWORD n = GetEnvironmentVariableW(variable, value.data(), size);
    if (n > 0 && n < size) {
      value.resize(n);
      return value;
    }
  }
  return OwnFolder() + besideUs;
}

// The whole file, or nothing when it cannot be read.
inline std::optional<std::string> ReadWhole(const std::wstring& path) {
  vm::win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    text.append(chunk, got);
  }
  return text;
}

// Appends text to the file, opening and closing it each time: a test reads the
// record while the library is still loaded, and nothing waits in a buffer if
// the program dies. Never throws: a record that cannot be written is missing
// from the file, which the test reading it notices.
inline void Append(const std::wstring& path, const std::string& text) noexcept {
  vm::win::UniqueFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The lines of a UTF-8 text file: a byte order mark is skipped, and a carriage
// return before a line feed belongs to the line end.
template <class Visit>
void ForEachLine(const std::string& text, Visit visit) {
  size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    size_t stop = end > at && text[end - 1] == '\r' ? end - 1 : end;
    visit(std::string_view(text).substr(at, stop - at));
    at = end + 1;
  }
}

// A line with nothing but spaces and tabs.
inline bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace mail_standin
