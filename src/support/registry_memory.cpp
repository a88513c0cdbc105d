// In-memory registry and environment for the native build. Key and value names
// compare without case, as in the real registry; expansion follows the system's:
// an unknown variable stays as written, a result over 260 characters fails.
#include "support/registry_fake.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "support/registry_edge.h"
#include "support/text.h"

namespace vm {

namespace {

std::string Lower(const char* s) {
  std::string r = s != nullptr ? s : "";
  for (char& c : r) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return r;
}

using Values = std::map<std::string, std::string>;
struct FakeState {
  std::map<std::string, Values> keys;
  std::map<std::string, std::string> env;
  int failOpen = 0;
};

FakeState& State() {
  static FakeState s;
  return s;
}

std::string KeyPath(RegRoot root, const char* subKey) {
  return std::to_string(static_cast<int>(root)) + ":" + Lower(subKey);
}

}  // namespace

namespace fake {
void RegistryClear() {
  State().keys.clear();
  State().failOpen = 0;
}
void RegistrySet(RegRoot root, const char* subKey, const char* valueName, const char* value) {
  State().keys[KeyPath(root, subKey)][Lower(valueName)] = value;
}
void RegistryRemoveTree(RegRoot root, const char* subKey) {
  std::string path = KeyPath(root, subKey);
  for (auto it = State().keys.begin(); it != State().keys.end();) {
    bool below = it->first == path || it->first.rfind(path + "\\", 0) == 0;
    it = below ? State().keys.erase(it) : std::next(it);
  }
}
void RegistryRemove(RegRoot root, const char* subKey, const char* valueName) {
  auto k = State().keys.find(KeyPath(root, subKey));
  if (k != State().keys.end()) k->second.erase(Lower(valueName));
}
const char* RegistryGet(RegRoot root, const char* subKey, const char* valueName) {
  auto k = State().keys.find(KeyPath(root, subKey));
  if (k == State().keys.end()) return nullptr;
  auto v = k->second.find(Lower(valueName));
  return v == k->second.end() ? nullptr : v->second.c_str();
}
void RegistryFailWriteOpen(int error) { State().failOpen = error; }
void EnvironmentSet(const char* name, const char* value) { State().env[Lower(name)] = value; }
void EnvironmentClear() { State().env.clear(); }
}  // namespace fake

RegKey::~RegKey() { delete static_cast<std::string*>(handle); }

int EdgeRegOpen(RegRoot root, const char* subKey, bool forWrite, RegKey& key) {
  if (forWrite && State().failOpen != 0) return State().failOpen;
  std::string path = KeyPath(root, subKey);
  if (!forWrite && State().keys.count(path) == 0) return 2;  // file not found
  if (forWrite) State().keys[path];
  key.handle = new std::string(path);
  return 0;
}

int EdgeRegQueryString(RegKey& key, const char* valueName, char* out, size_t capacity) {
  const Values& values = State().keys[*static_cast<std::string*>(key.handle)];
  auto v = values.find(Lower(valueName));
  if (v == values.end()) return 2;
  if (v->second.size() + 1 > capacity) return 234;  // more data
  CopyBounded(out, capacity, v->second.c_str());
  return 0;
}

int EdgeRegSetString(RegKey& key, const char* valueName, const char* text, size_t length) {
  State().keys[*static_cast<std::string*>(key.handle)][Lower(valueName)] = std::string(text, strnlen(text, length));
  return 0;
}

bool EdgeExpandEnvironment(const char* text, char* out, size_t capacity) {
  std::string result;
  const char* p = text;
  while (*p != '\0') {
    const char* open = strchr(p, '%');
    const char* close = open != nullptr ? strchr(open + 1, '%') : nullptr;
    if (close == nullptr) {
      result += p;
      break;
    }
    result.append(p, open);
    auto v = State().env.find(Lower(std::string(open + 1, close).c_str()));
    if (v != State().env.end()) {
      result += v->second;
    } else {
      result.append(open, close + 1);
    }
    p = close + 1;
  }
  if (result.size() + 1 > 260 || result.size() + 1 > capacity) return false;
  CopyBounded(out, capacity, result.c_str());
  return true;
}

}  // namespace vm
