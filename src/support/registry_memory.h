// An in-memory registry and environment: the native build's registry, and a
// stand-in that tests under either build can put in place of the real one.
// Keys and value names compare without case, as the system's do; a key exists
// once something created it, and the keys above it exist with it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/registry_edge.h"

namespace vm {

class MemoryRegistry final : public RegistryEdge {
 public:
  RegStatus QueryString(RegRoot root, const char* subKey, const char* name, std::string& value) override;
  RegStatus QueryDword(RegRoot root, const char* subKey, const char* name, uint32_t& value) override;
  RegStatus QueryBinary(RegRoot root, const char* subKey, const char* name, std::vector<uint8_t>& value) override;
  RegStatus SetString(RegRoot root, const char* subKey, const char* name, const std::string& value) override;
  RegStatus SetDword(RegRoot root, const char* subKey, const char* name, uint32_t value) override;
  RegStatus SetBinary(RegRoot root, const char* subKey, const char* name, const std::vector<uint8_t>& value) override;
  RegStatus ListSubKeys(RegRoot root, const char* subKey, std::vector<std::string>& names) override;
  RegStatus ListValues(RegRoot root, const char* subKey, std::vector<RegValueInfo>& values) override;
  RegStatus DeleteValue(RegRoot root, const char* subKey, const char* name) override;
  RegStatus DeleteTree(RegRoot root, const char* subKey) override;
  // Unknown variables stay as written; a result over 260 characters fails.
  bool ExpandEnvironment(const char* text, char* out, size_t capacity) override;

  // Makes opening any key for writing fail with error (0 turns it off).
  void FailWriteOpen(int error) { failWriteOpen_ = error; }
  void SetEnvironment(const char* name, const char* value);
  void Clear();

 private:
  struct Value {
    RegType type;
    std::string text;            // String, ExpandString
    std::vector<uint8_t> bytes;  // Dword (4 bytes, little-endian), Binary
  };
  struct Key {
    std::string name;                                             // as first written, for listing
    std::map<std::string, std::pair<std::string, Value>> values;  // folded name -> (name, value)
  };

  Key* Find(RegRoot root, const char* subKey);
  Key* Create(RegRoot root, const char* subKey);
  RegStatus Lookup(RegRoot root, const char* subKey, const char* name, const Value*& value);
  RegStatus Store(RegRoot root, const char* subKey, const char* name, Value value);

  std::map<std::string, Key> keys_;                 // "root:folded\path" -> key
  std::map<std::string, std::string> environment_;  // folded name -> value
  int failWriteOpen_ = 0;
};

}  // namespace vm
