// Registry edge on Windows: the wide registry calls, UTF-8 at the boundary, every
// key held by its owner for the length of one call.
#include <windows.h>

#include <string>
#include <vector>

#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

using win::Narrow;
using win::UniqueRegKey;
using win::Wide;

// A value outside the enumeration falls through the switch to the current user's hive.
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

// Types this edge does not name, such as multi-string or 64-bit values, come back as Other.
RegType TypeOf(DWORD type) {
  switch (type) {
    case REG_SZ:
      return RegType::String;
    case REG_EXPAND_SZ:
      return RegType::ExpandString;
    case REG_DWORD:
      return RegType::Dword;
    case REG_BINARY:
      return RegType::Binary;
    default:
      return RegType::Other;
  }
}

// The system's code is kept as it is, so it compares directly with kRegNotFound and the other
// constants.
RegStatus Fail(LONG rc, bool atOpen) { return RegStatus{static_cast<int>(rc), atOpen}; }

RegStatus OpenForReading(RegRoot root, const char* subKey, UniqueRegKey& key) {
  // Opening for reading creates nothing, so a missing key comes back as an open failure carrying
  // the system's code.
  LONG rc = RegOpenKeyExW(RootKey(root), Wide(subKey).c_str(), 0, KEY_READ, key.put());
  return rc == ERROR_SUCCESS ? RegStatus{} : Fail(rc, true);
}

RegStatus OpenForWriting(RegRoot root, const char* subKey, UniqueRegKey& key) {
  // RegCreateKeyExW opens the key, or creates it together with every missing key above it. An
  // absent key is therefore no open failure for the Set calls.
  LONG rc = RegCreateKeyExW(RootKey(root), Wide(subKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr);
  return rc == ERROR_SUCCESS ? RegStatus{} : Fail(rc, true);
}

// The raw bytes and type of a value.
RegStatus QueryRaw(RegRoot root, const char* subKey, const char* name, DWORD& type, std::vector<BYTE>& bytes) {
  UniqueRegKey key;
  if (RegStatus s = OpenForReading(root, subKey, key); !s.ok()) return s;
  std::wstring wideName = Wide(name);
  // A value may grow between the size query and the read; ask again then.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = 0;
    // The first call, with no buffer, only reports the size in bytes. A missing value fails here
    // and counts as a value failure, not an open one.
    LONG rc = RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return Fail(rc, false);
    bytes.assign(size, 0);
    rc = RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &type, bytes.data(), &size);
    // More data means the value grew after it was measured, so the loop measures again. After four
    // tries it gives up with that code.
    if (rc == ERROR_MORE_DATA) continue;
    if (rc != ERROR_SUCCESS) return Fail(rc, false);
    // The read may report fewer bytes than the size taken before it.
    bytes.resize(size);
    return RegStatus{};
  }
  return Fail(ERROR_MORE_DATA, false);
}

RegStatus SetRaw(RegRoot root, const char* subKey, const char* name, DWORD type, const BYTE* data, size_t size) {
  UniqueRegKey key;
  if (RegStatus s = OpenForWriting(root, subKey, key); !s.ok()) return s;
  LONG rc = RegSetValueExW(key.get(), Wide(name).c_str(), 0, type, data, static_cast<DWORD>(size));
  return rc == ERROR_SUCCESS ? RegStatus{} : Fail(rc, false);
}

class Win32Registry final : public RegistryEdge {
 public:
  RegStatus QueryString(RegRoot root, const char* subKey, const char* name, std::string& value) override {
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (RegStatus s = QueryRaw(root, subKey, name, type, bytes); !s.ok()) return s;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return Fail(ERROR_INVALID_DATA, false);
    // The byte count is halved to UTF-16 units, dropping an odd last byte. The text ends at the
    // first NUL, or at the data's end when stored without one: 6 bytes of "ab" and its terminator
    // give 3 units and 2 characters.
    const auto* units = reinterpret_cast<const wchar_t*>(bytes.data());
    size_t count = bytes.size() / sizeof(wchar_t);
    size_t n = 0;
    while (n < count && units[n] != L'\0') ++n;
    value = Narrow(units, n);
    return RegStatus{};
  }

  RegStatus QueryDword(RegRoot root, const char* subKey, const char* name, uint32_t& value) override {
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (RegStatus s = QueryRaw(root, subKey, name, type, bytes); !s.ok()) return s;
    // Only exactly four bytes of type REG_DWORD are accepted, and they are read little-endian.
    if (type != REG_DWORD || bytes.size() != sizeof(DWORD)) return Fail(ERROR_INVALID_DATA, false);
    value = static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24));
    return RegStatus{};
  }

  RegStatus QueryBinary(RegRoot root, const char* subKey, const char* name, std::vector<uint8_t>& value) override {
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (RegStatus s = QueryRaw(root, subKey, name, type, bytes); !s.ok()) return s;
    // No type is checked here, so a string comes back as stored: UTF-16 with its terminator, as
    // the in-memory registry also yields.
    value.assign(bytes.begin(), bytes.end());
    return RegStatus{};
  }

  RegStatus SetString(RegRoot root, const char* subKey, const char* name, const std::string& value) override {
    std::wstring text = Wide(value);
    // The size counts the terminator: "ab" is written as 6 bytes.
    return SetRaw(root, subKey, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  (text.size() + 1) * sizeof(wchar_t));
  }

  RegStatus SetDword(RegRoot root, const char* subKey, const char* name, uint32_t value) override {
    DWORD v = value;
    return SetRaw(root, subKey, name, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  }

  RegStatus SetBinary(RegRoot root, const char* subKey, const char* name, const std::vector<uint8_t>& value) override {
    return SetRaw(root, subKey, name, REG_BINARY, value.data(), value.size());
  }

  RegStatus ListSubKeys(RegRoot root, const char* subKey, std::vector<std::string>& names) override {
    names.clear();
    UniqueRegKey key;
    if (RegStatus s = OpenForReading(root, subKey, key); !s.ok()) return s;
    wchar_t name[256];  // the longest key name the registry allows, and its terminator
    for (DWORD i = 0;; ++i) {
      // length goes in and comes out, since the call replaces it with the name's length, so it is
      // reset before each index.
      DWORD length = sizeof name / sizeof name[0];
      LONG rc = RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
      // Indices run from 0 until the system reports no more items. Any other error returns at
      // once, leaving the names gathered so far in the vector.
      if (rc == ERROR_NO_MORE_ITEMS) return RegStatus{};
      if (rc != ERROR_SUCCESS) return Fail(rc, false);
      names.push_back(Narrow(name, length));
    }
  }

  RegStatus ListValues(RegRoot root, const char* subKey, std::vector<RegValueInfo>& values) override {
    values.clear();
    UniqueRegKey key;
    if (RegStatus s = OpenForReading(root, subKey, key); !s.ok()) return s;
    std::vector<wchar_t> name(16384);  // the longest value name the registry allows
    for (DWORD i = 0;; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      DWORD type = 0;
      LONG rc = RegEnumValueW(key.get(), i, name.data(), &length, nullptr, &type, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) return RegStatus{};
      if (rc != ERROR_SUCCESS) return Fail(rc, false);
      values.push_back(RegValueInfo{Narrow(name.data(), length), TypeOf(type)});
    }
  }

  RegStatus DeleteValue(RegRoot root, const char* subKey, const char* name) override {
    UniqueRegKey key;
    // Only the right to set values is asked for and nothing is created, so a missing key is an
    // open failure.
    LONG rc = RegOpenKeyExW(RootKey(root), Wide(subKey).c_str(), 0, KEY_SET_VALUE, key.put());
    if (rc != ERROR_SUCCESS) return Fail(rc, true);
    rc = RegDeleteValueW(key.get(), Wide(name).c_str());
    return rc == ERROR_SUCCESS ? RegStatus{} : Fail(rc, false);
  }

  RegStatus DeleteTree(RegRoot root, const char* subKey) override {
    // An empty subkey would name the root itself.
    if (subKey == nullptr || *subKey == '\0') return Fail(ERROR_ACCESS_DENIED, true);
    std::wstring path = Wide(subKey);
    LONG rc = RegDeleteTreeW(RootKey(root), path.c_str());
    // A missing key is the one failure here counted as at open, as in the in-memory registry.
    if (rc != ERROR_SUCCESS) return Fail(rc, rc == ERROR_FILE_NOT_FOUND);
    // The tree call removes the key itself too; older systems left it empty.
    rc = RegDeleteKeyW(RootKey(root), path.c_str());
    // ERROR_FILE_NOT_FOUND from this second call counts as success.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? RegStatus{} : Fail(rc, false);
  }

  bool ExpandEnvironment(const char* text, char* out, size_t capacity) override {
    wchar_t buf[260];
    // The call returns the units it needs, terminator included. 0 is a failure, and above 260 the
    // buffer was too small, so both yield false.
    DWORD n = ExpandEnvironmentStringsW(Wide(text).c_str(), buf, 260);
    if (n == 0 || n > 260) return false;
    std::string s = Narrow(buf, wcsnlen(buf, 260));
    // The UTF-8 form can take more bytes than it has units, so the caller's capacity is checked
    // only after converting.
    if (s.size() + 1 > capacity) return false;
    CopyBounded(out, capacity, s.c_str());
    return true;
  }
};

}  // namespace

RegistryEdge& RegistryEdge::Default() {
  // As a function-local static, it is built on the first call and is the same object for every
  // caller after.
  static Win32Registry registry;
  return registry;
}

}  // namespace vm
