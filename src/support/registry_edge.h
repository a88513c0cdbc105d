// The registry edge: typed values, enumeration and deletion under a root and a
// subkey, and the system's environment expansion. Every call opens what it needs
// and closes it before returning, so no key handle ever crosses into the logic.
// Windows uses the wide registry calls; the native build's default is an
// in-memory registry (registry_memory.h) that tests fill. Names and texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/registry.h"

namespace vm {

enum class RegType { String, ExpandString, Dword, Binary, Other };

// The system's error codes, which the log shows as numbers.
inline constexpr int kRegNotFound = 2;  // no such key or value
inline constexpr int kRegAccessDenied = 5;
inline constexpr int kRegInvalidData = 13;  // the value has another type
inline constexpr int kRegMoreData = 234;

// The outcome of one call: 0 or the system's error code, and whether it was the
// key itself that could not be opened (or created).
struct RegStatus {
  int error = 0;
  bool atOpen = false;
  bool ok() const { return error == 0; }
};

struct RegValueInfo {
  std::string name;
  RegType type;
};

class RegistryEdge {
 public:
  virtual ~RegistryEdge() = default;

  // A REG_SZ or REG_EXPAND_SZ value as stored (nothing expanded), up to its first NUL.
  virtual RegStatus QueryString(RegRoot root, const char* subKey, const char* name, std::string& value) = 0;
  virtual RegStatus QueryDword(RegRoot root, const char* subKey, const char* name, uint32_t& value) = 0;
  // The bytes of a value of any type.
  virtual RegStatus QueryBinary(RegRoot root, const char* subKey, const char* name, std::vector<uint8_t>& value) = 0;

  // The Set calls create the key (and the keys above it) when missing.
  virtual RegStatus SetString(RegRoot root, const char* subKey, const char* name, const std::string& value) = 0;
  virtual RegStatus SetDword(RegRoot root, const char* subKey, const char* name, uint32_t value) = 0;
  virtual RegStatus SetBinary(RegRoot root, const char* subKey, const char* name,
                              const std::vector<uint8_t>& value) = 0;

  // The direct subkeys and the values of a key, in the system's order.
  virtual RegStatus ListSubKeys(RegRoot root, const char* subKey, std::vector<std::string>& names) = 0;
  virtual RegStatus ListValues(RegRoot root, const char* subKey, std::vector<RegValueInfo>& values) = 0;

  virtual RegStatus DeleteValue(RegRoot root, const char* subKey, const char* name) = 0;
  // The key with everything below it.
  virtual RegStatus DeleteTree(RegRoot root, const char* subKey) = 0;

  // Expands every environment variable of text into out (capacity bytes). False
  // when the system yields nothing: a failure, or a result longer than 260 characters.
  virtual bool ExpandEnvironment(const char* text, char* out, size_t capacity) = 0;

  // The system's registry; the in-memory one in the native build.
  static RegistryEdge& Default();
};

}  // namespace vm
