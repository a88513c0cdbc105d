// File-system edge on Windows: wide-character CRT calls on converted paths.
#include <direct.h>
#include <windows.h>

#include <cerrno>
#include <iterator>
#include <string>

#include "support/files_edge.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

using win::Narrow;
using win::Wide;

// FILETIME counts 100-nanosecond steps from 1601.
int64_t UnixSeconds(const FILETIME& t) {
  // The two 32-bit halves join into one count of ticks.
  uint64_t ticks = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  // Ticks become whole seconds from 1601, then the 1601-to-1970 span in seconds is subtracted.
  return static_cast<int64_t>(ticks / 10000000ull) - 11644473600ll;
}

}  // namespace

FilePtr OpenFileUtf8(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  // _wfopen takes a wide mode too, so both strings are converted.
  return FilePtr(_wfopen(Wide(path).c_str(), Wide(mode).c_str()));
}

bool PathExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  // Any readable attributes mean an entry exists, file or folder alike.
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int CreateOneDir(const char* path) {
  if (path == nullptr) return EINVAL;
  if (_wmkdir(Wide(path).c_str()) == 0) return 0;
  return errno;
}

bool DeleteFileUtf8(const char* path) {
  if (path == nullptr) return false;
  // The delete's own result is ignored: the check after it decides, so a file already missing also
  // returns true.
  DeleteFileW(Wide(path).c_str());
  return !PathExists(path);
}

int MoveFileUtf8(const char* from, const char* to, bool replace, std::string* errorText) {
  if (from == nullptr || to == nullptr) return ERROR_INVALID_PARAMETER;
  // Without MOVEFILE_REPLACE_EXISTING, an existing target fails the move.
  const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags)) return 0;
  const DWORD error = GetLastError();
  if (errorText != nullptr) {
    wchar_t text[256] = L"";
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             static_cast<DWORD>(std::size(text)), nullptr);
    // The system's texts end with a line break; the log adds its own.
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ')) --n;
    *errorText = n > 0 ? Narrow(text, n) : "error " + std::to_string(error);
  }
  // A failure with no error code becomes ERROR_GEN_FAILURE, so a failed move never returns 0.
  return static_cast<int>(error == 0 ? ERROR_GEN_FAILURE : error);
}

int ListFolder(const char* folder, const char* pattern, std::vector<DirEntry>& entries) {
  entries.clear();
  if (folder == nullptr || *folder == '\0') return -1;
  std::wstring query = Wide(folder);
  // A separator is added only when missing, e.g. "C:\Data" with no pattern queries "C:\Data\*".
  if (query.back() != L'\\' && query.back() != L'/') query += L'\\';
  query += Wide(pattern != nullptr && *pattern != '\0' ? pattern : "*");
  WIN32_FIND_DATAW data;
  // No short names, and larger reads: a Start menu may hold thousands of entries.
  win::UniqueFind find(FindFirstFileExW(query.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                        FIND_FIRST_EX_LARGE_FETCH));
  if (!find) {
    // A folder without a matching entry is no failure; a missing folder is.
    DWORD error = GetLastError();
    // Any other error, such as a missing path or denied access, is a failure.
    if (error != ERROR_FILE_NOT_FOUND) return -1;
    DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
    // No match counts as success with an empty list only when folder exists and is a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : -1;
  }
  // A do-while, since FindFirstFileExW already put the first entry in data.
  do {
    std::wstring name = data.cFileName;
    // continue in a do-while still reaches FindNextFileW, so the skip does not end the listing.
    if (name == L"." || name == L"..") continue;
    DirEntry e;
    e.name = Narrow(name);
    e.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    e.system = (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    e.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    // The high half is shifted up so files over 4 GiB keep their size.
    e.size = e.folder ? 0 : (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    e.modified = UnixSeconds(data.ftLastWriteTime);
    entries.push_back(std::move(e));
  } while (FindNextFileW(find.get(), &data));
  return 1;
}

}  // namespace vm
