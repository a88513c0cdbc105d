// Settings-file edge on Windows: the wide profile functions on converted texts.
#include <windows.h>

#include <string>
#include <vector>

#include "support/profile_edge.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

using win::Wide;

// The profile functions write a file they create in the ANSI code page, which
// would lose every character of an address outside it. A file that begins with
// the UTF-16 byte-order mark is kept in UTF-16 by them, so a new file is started
// with that mark alone.
void StartUnicodeFile(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  win::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;  // the write below reports the failure
  const unsigned char bom[2] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(file.get(), bom, sizeof bom, &written, nullptr);
}

}  // namespace

int ProfileReadInt(const char* path, const char* section, const char* key, int def) {
  return static_cast<int>(GetPrivateProfileIntW(Wide(section).c_str(), Wide(key).c_str(), def, Wide(path).c_str()));
}

std::string ProfileReadString(const char* path, const char* section, const char* key, const char* def,
                              size_t capacity) {
  if (capacity == 0) return std::string();
  std::vector<wchar_t> buffer(capacity, L'\0');
  DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(def).c_str(), buffer.data(),
                                     static_cast<DWORD>(capacity), Wide(path).c_str());
  if (n >= capacity) n = static_cast<DWORD>(capacity - 1);
  return win::Narrow(buffer.data(), n);
}

bool ProfileWriteString(const char* path, const char* section, const char* key, const char* value) {
  std::wstring file = Wide(path);
  StartUnicodeFile(file);
  return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(), file.c_str()) !=
         FALSE;
}

}  // namespace vm
