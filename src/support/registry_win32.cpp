// Registry edge on Windows: the wide registry calls, UTF-8 at the boundary.
#include <windows.h>

#include <string>
#include <vector>

#include "support/registry_edge.h"
#include "support/text.h"

namespace vm {

namespace {

std::wstring Wide(const char* s) {
  std::u16string w = Utf8ToUtf16(s);
  return std::wstring(w.begin(), w.end());
}

std::string Narrow(const wchar_t* s, size_t n) { return Utf16ToUtf8(std::u16string(s, s + n)); }

HKEY RootKey(RegRoot root) {
  switch (root) {
    case RegRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegRoot::CurrentUser:
      return HKEY_CURRENT_USER;
    case RegRoot::LocalMachine:
      return HKEY_LOCAL_MACHINE;
  }
  return HKEY_CURRENT_USER;
}

}  // namespace

RegKey::~RegKey() {
  if (handle != nullptr) RegCloseKey(static_cast<HKEY>(handle));
}

int EdgeRegOpen(RegRoot root, const char* subKey, bool forWrite, RegKey& key) {
  HKEY h = nullptr;
  LONG rc;
  if (forWrite) {
    rc = RegCreateKeyExW(RootKey(root), Wide(subKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
  } else {
    rc = RegOpenKeyExW(RootKey(root), Wide(subKey).c_str(), 0, KEY_READ, &h);
  }
  if (rc != ERROR_SUCCESS) return static_cast<int>(rc);
  key.handle = h;
  return 0;
}

int EdgeRegQueryString(RegKey& key, const char* valueName, char* out, size_t capacity) {
  DWORD type = 0;
  DWORD bytes = 0;
  std::wstring name = Wide(valueName);
  HKEY h = static_cast<HKEY>(key.handle);
  LONG rc = RegQueryValueExW(h, name.c_str(), nullptr, &type, nullptr, &bytes);
  if (rc != ERROR_SUCCESS) return static_cast<int>(rc);
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  std::vector<wchar_t> buf(bytes / sizeof(wchar_t) + 1, L'\0');
  rc = RegQueryValueExW(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &bytes);
  if (rc != ERROR_SUCCESS) return static_cast<int>(rc);
  size_t n = 0;
  while (n < bytes / sizeof(wchar_t) && buf[n] != L'\0') ++n;
  std::string text = Narrow(buf.data(), n);
  if (text.size() + 1 > capacity) return ERROR_MORE_DATA;
  CopyBounded(out, capacity, text.c_str());
  return 0;
}

int EdgeRegSetString(RegKey& key, const char* valueName, const char* text, size_t length) {
  std::u16string w = Utf8ToUtf16(std::string(text, strnlen(text, length)).c_str());
  std::wstring value(w.begin(), w.end());
  LONG rc = RegSetValueExW(static_cast<HKEY>(key.handle), Wide(valueName).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  return rc == ERROR_SUCCESS ? 0 : static_cast<int>(rc);
}

bool EdgeExpandEnvironment(const char* text, char* out, size_t capacity) {
  wchar_t buf[260];
  DWORD n = ExpandEnvironmentStringsW(Wide(text).c_str(), buf, 260);
  if (n == 0 || n > 260) return false;
  std::string s = Narrow(buf, wcsnlen(buf, 260));
  if (s.size() + 1 > capacity) return false;
  CopyBounded(out, capacity, s.c_str());
  return true;
}

}  // namespace vm
