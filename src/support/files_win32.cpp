// File-system edge on Windows: wide-character CRT calls on converted paths.
#include <direct.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "support/files_edge.h"
#include "support/text.h"

namespace vm {

namespace {
std::wstring Wide(const char* s) {
  std::u16string w = Utf8ToUtf16(s);
  return std::wstring(w.begin(), w.end());
}
}  // namespace

FilePtr OpenFileUtf8(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return FilePtr(_wfopen(Wide(path).c_str(), Wide(mode).c_str()));
}

bool PathExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int CreateOneDir(const char* path) {
  if (path == nullptr) return EINVAL;
  if (_wmkdir(Wide(path).c_str()) == 0) return 0;
  return errno;
}

bool DeleteFileUtf8(const char* path) {
  if (path == nullptr) return false;
  DeleteFileW(Wide(path).c_str());
  return !PathExists(path);
}

}  // namespace vm
