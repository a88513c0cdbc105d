// The in-memory registry. Key paths are kept folded ("1:software\tavik") in one
// sorted map, so that a key's subkeys are the entries that follow it with one
// more backslash-separated part.
#include "support/registry_memory.h"

#include <cstring>
#include <iterator>

#include "support/ascii.h"
#include "support/text.h"

namespace vm {

namespace {

// Key paths, value names and variable names all pass through here, so every lookup ignores case as
// LowerAscii folds it. A null text folds to empty.
std::string Folded(const char* s) { return LowerAscii(s != nullptr ? s : ""); }

// The root's enumerator number leads the path: LocalMachine with "Software\Tavik" becomes
// "2:software\tavik", so the same subkey under two roots never shares an entry.
std::string KeyPath(RegRoot root, const char* subKey) {
  return std::to_string(static_cast<int>(root)) + ":" + Folded(subKey);
}

}  // namespace

MemoryRegistry::Key* MemoryRegistry::Find(RegRoot root, const char* subKey) {
  auto it = keys_.find(KeyPath(root, subKey));
  return it == keys_.end() ? nullptr : &it->second;
}

// Each prefix of the path gets its own entry: "A\B\C" yields "A", "A\B" and "A\B\C". The last
// entry is returned, and an empty subkey yields the root's own entry.
MemoryRegistry::Key* MemoryRegistry::Create(RegRoot root, const char* subKey) {
  // Every key above the new one comes into being with it.
  std::string sub = subKey != nullptr ? subKey : "";
  Key* key = nullptr;
  size_t pos = 0;
  for (;;) {
    size_t slash = sub.find('\\', pos);
    std::string part = sub.substr(0, slash);
    Key& k = keys_[KeyPath(root, part.c_str())];
    // Only a fresh entry gets its name, the last part of its path, so a key keeps the spelling it
    // was first created with.
    if (k.name.empty()) k.name = part.substr(part.rfind('\\') == std::string::npos ? 0 : part.rfind('\\') + 1);
    key = &k;
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return key;
}

RegStatus MemoryRegistry::Lookup(RegRoot root, const char* subKey, const char* name, const Value*& value) {
  Key* key = Find(root, subKey);
  // A missing key counts as an open failure and a missing value does not, which is how
  // ReadRegString chooses its log line.
  if (key == nullptr) return RegStatus{kRegNotFound, true};
  auto it = key->values.find(Folded(name));
  if (it == key->values.end()) return RegStatus{kRegNotFound, false};
  value = &it->second.second;
  return RegStatus{};
}

RegStatus MemoryRegistry::Store(RegRoot root, const char* subKey, const char* name, Value value) {
  // The injected failure comes before Create, so a failed write leaves no new keys behind.
  if (failWriteOpen_ != 0) return RegStatus{failWriteOpen_, true};
  Key* key = Create(root, subKey);
  std::string display = name != nullptr ? name : "";
  // Assigning replaces the whole entry, so a value name takes the spelling of its latest write,
  // while a key keeps its first.
  key->values[Folded(name)] = {display, std::move(value)};
  return RegStatus{};
}

RegStatus MemoryRegistry::QueryString(RegRoot root, const char* subKey, const char* name, std::string& value) {
  const Value* v = nullptr;
  if (RegStatus s = Lookup(root, subKey, name, v); !s.ok()) return s;
  if (v->type != RegType::String && v->type != RegType::ExpandString) return RegStatus{kRegInvalidData, false};
  value = v->text;
  return RegStatus{};
}

RegStatus MemoryRegistry::QueryDword(RegRoot root, const char* subKey, const char* name, uint32_t& value) {
  const Value* v = nullptr;
  if (RegStatus s = Lookup(root, subKey, name, v); !s.ok()) return s;
  if (v->type != RegType::Dword || v->bytes.size() != 4) return RegStatus{kRegInvalidData, false};
  // The top byte is widened before its shift, because as a promoted int, 0x80 << 24 would not fit.
  value = static_cast<uint32_t>(v->bytes[0] | (v->bytes[1] << 8) | (v->bytes[2] << 16)) |
          (static_cast<uint32_t>(v->bytes[3]) << 24);
  return RegStatus{};
}

RegStatus MemoryRegistry::QueryBinary(RegRoot root, const char* subKey, const char* name, std::vector<uint8_t>& value) {
  const Value* v = nullptr;
  if (RegStatus s = Lookup(root, subKey, name, v); !s.ok()) return s;
  if (v->type == RegType::String || v->type == RegType::ExpandString) {
    // The bytes the system would hand out: UTF-16LE with its terminator.
    value.clear();
    std::u16string units = Utf8ToUtf16(v->text.c_str());
    for (char16_t u : units) {
      value.push_back(static_cast<uint8_t>(u & 0xFF));
      value.push_back(static_cast<uint8_t>(u >> 8));
    }
    // Two zero bytes end the text: "ab" yields 61 00 62 00 00 00.
    value.push_back(0);
    value.push_back(0);
  } else {
    value = v->bytes;
  }
  return RegStatus{};
}

RegStatus MemoryRegistry::SetString(RegRoot root, const char* subKey, const char* name, const std::string& value) {
  // A stored string ends at its first NUL, as the system's does.
  return Store(root, subKey, name, Value{RegType::String, std::string(value.c_str()), {}});
}

RegStatus MemoryRegistry::SetDword(RegRoot root, const char* subKey, const char* name, uint32_t value) {
  // The bytes are little-endian, as QueryDword reads them back: 0x12345678 is stored as 78 56 34
  // 12.
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return Store(root, subKey, name, Value{RegType::Dword, {}, bytes});
}

RegStatus MemoryRegistry::SetBinary(RegRoot root, const char* subKey, const char* name,
                                    const std::vector<uint8_t>& value) {
  return Store(root, subKey, name, Value{RegType::Binary, {}, value});
}

RegStatus MemoryRegistry::ListSubKeys(RegRoot root, const char* subKey, std::vector<std::string>& names) {
  names.clear();
  if (Find(root, subKey) == nullptr) return RegStatus{kRegNotFound, true};
  // All paths below the key sort together after "key\", so the scan starts at lower_bound and
  // stops at the first path without that prefix. Only a path with no further backslash is a direct
  // subkey, and names come in folded-path order, spelled as first written.
  std::string prefix = KeyPath(root, subKey) + "\\";
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it) {
    if (it->first.find('\\', prefix.size()) == std::string::npos) names.push_back(it->second.name);
  }
  return RegStatus{};
}

RegStatus MemoryRegistry::ListValues(RegRoot root, const char* subKey, std::vector<RegValueInfo>& values) {
  values.clear();
  Key* key = Find(root, subKey);
  if (key == nullptr) return RegStatus{kRegNotFound, true};
  // Values come in folded-name order, with the spelling of their latest write.
  for (const auto& [folded, entry] : key->values) values.push_back(RegValueInfo{entry.first, entry.second.type});
  return RegStatus{};
}

RegStatus MemoryRegistry::DeleteValue(RegRoot root, const char* subKey, const char* name) {
  Key* key = Find(root, subKey);
  if (key == nullptr) return RegStatus{kRegNotFound, true};
  if (key->values.erase(Folded(name)) == 0) return RegStatus{kRegNotFound, false};
  return RegStatus{};
}

RegStatus MemoryRegistry::DeleteTree(RegRoot root, const char* subKey) {
  // An empty subkey would name the root's own entry, so it is refused with access denied, as the
  // Windows edge does.
  if (subKey == nullptr || *subKey == '\0') return RegStatus{kRegAccessDenied, true};
  std::string path = KeyPath(root, subKey);
  if (keys_.count(path) == 0) return RegStatus{kRegNotFound, true};
  for (auto it = keys_.lower_bound(path); it != keys_.end() && it->first.compare(0, path.size(), path) == 0;) {
    // Deleting "a\b" also meets its sibling "a\bc" in the prefix range. Only the key itself and
    // paths that go on with a backslash are erased; the others are stepped over.
    bool below = it->first.size() == path.size() || it->first[path.size()] == '\\';
    it = below ? keys_.erase(it) : std::next(it);
  }
  return RegStatus{};
}

// Each "%name%" pair is looked up folded, and an unknown name is kept with its signs. A lone "%"
// ends the scan, and the rest is copied as it is.
bool MemoryRegistry::ExpandEnvironment(const char* text, char* out, size_t capacity) {
  std::string result;
  const char* p = text != nullptr ? text : "";
  while (*p != '\0') {
    const char* open = strchr(p, '%');
    const char* close = open != nullptr ? strchr(open + 1, '%') : nullptr;
    if (close == nullptr) {
      result += p;
      break;
    }
    result.append(p, open);
    auto v = environment_.find(Folded(std::string(open + 1, close).c_str()));
    if (v != environment_.end()) {
      result += v->second;
    } else {
      result.append(open, close + 1);
    }
    p = close + 1;
  }
  // The first test mirrors the Windows edge's 260-unit buffer: 259 characters is the longest
  // result accepted, whatever the capacity.
  if (result.size() + 1 > 260 || result.size() + 1 > capacity) return false;
  CopyBounded(out, capacity, result.c_str());
  return true;
}

void MemoryRegistry::SetEnvironment(const char* name, const char* value) {
  environment_[Folded(name)] = value != nullptr ? value : "";
}

// Clearing also switches off an injected write failure, so each test starts from an empty,
// writable registry.
void MemoryRegistry::Clear() {
  keys_.clear();
  environment_.clear();
  failWriteOpen_ = 0;
}

}  // namespace vm
