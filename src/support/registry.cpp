// Reading and writing the system's registry values. Every string read passes
// through ExpandFirstEnvVar, so a value may say "%ProgramFiles%\Tool".
#include "support/registry.h"

#include <cstring>
#include <string>

#include "support/log.h"
#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

// Only the text from the first "%" to the next one is expanded. For "%ProgramFiles%\Tool" the
// prefix is empty, the variable is "%ProgramFiles%" with both signs, and the rest "\Tool" is
// copied as it is, even when it holds another "%...%".
void ExpandFirstEnvVar(char* s, size_t capacity) {
  char* first = strchr(s, '%');
  if (first == nullptr) return;
  char* second = strchr(first + 1, '%');
  if (second == nullptr) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error in dll path %s\n", s);
    return;
  }
  std::string prefix(s, first);
  std::string variable(first, second + 1);
  std::string rest(second + 1);
  char expanded[261];
  // Because sizeof expanded is passed as the capacity, a result that does not fit makes the edge
  // fail rather than write past the buffer.
  if (!Seam<RegistryEdge>::Get().ExpandEnvironment(variable.c_str(), expanded, sizeof expanded)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error in getting EnvVar Var %s, Path %s\n", variable.c_str(), s);
    return;
  }
  std::string result = prefix + expanded + rest;
  if (result.size() + 1 > capacity) {
    // A cut path would name another file: keep the value as it was.
    Log(1, LOG_FILE_AND_DEBUGGER, "error in getting EnvVar Var %s, Path %s\n", variable.c_str(), s);
    return;
  }
  CopyBounded(s, capacity, result.c_str());
}

// Both failures return -1 and leave out unwritten. The log tells them apart: either the key could
// not be opened, or the value is missing, is not a string, or is too long.
int ReadRegString(char* out, size_t capacity, const char* valueName, RegRoot root, const char* subKey) {
  std::string value;
  RegStatus status = Seam<RegistryEdge>::Get().QueryString(root, subKey, valueName, value);
  if (!status.ok() && status.atOpen) {
    Log(1, LOG_FILE_AND_DEBUGGER, "failed to open key %s error %d\n", subKey, status.error);
    return -1;
  }
  // A value that does not fit is not cut: the caller would read another path.
  if (!status.ok() || value.size() + 1 > capacity) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to get the key %s value %s\n", subKey, valueName);
    return -1;
  }
  CopyBounded(out, capacity, value.c_str());
  // Expansion works in place within the same capacity, after the copy. A failed expansion still
  // returns 1, with the text unexpanded.
  ExpandFirstEnvVar(out, capacity);
  return 1;
}

int WriteRegString(const char* text, size_t length, const char* valueName, RegRoot root, const char* subKey) {
  // strnlen stops at an earlier NUL, so "abc" with length 2 stores "ab", and a null text stores an
  // empty string.
  std::string value(text != nullptr ? text : "", text != nullptr ? strnlen(text, length) : 0);
  RegStatus status = Seam<RegistryEdge>::Get().SetString(root, subKey, valueName, value);
  if (!status.ok() && status.atOpen) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Set Key failed to open key %s error %d\n", subKey, status.error);
    return -1;
  }
  if (!status.ok()) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to set %s\n", valueName);
    return -1;
  }
  return 1;
}

namespace {
int ReadProductValue(const char* name, size_t limit, char* out, size_t capacity, RegRoot root) {
  // A caller's buffer never admits more than the value's own limit.
  size_t cap = capacity < limit + 1 ? capacity : limit + 1;
  return ReadRegString(out, cap, name, root, kProductKey);
}
}  // namespace

int ReadAppVersion(char* out, size_t capacity) {
  return ReadProductValue("AppVersion", 127, out, capacity, RegRoot::LocalMachine);
}
int ReadDataVersion(char* out, size_t capacity) {
  return ReadProductValue("DataVersion", 127, out, capacity, RegRoot::LocalMachine);
}
int ReadInstallDir(char* out, size_t capacity) {
  return ReadProductValue("InstallDir", 259, out, capacity, RegRoot::LocalMachine);
}
int ReadLang(char* out, size_t capacity) { return ReadProductValue("Lang", 127, out, capacity, RegRoot::LocalMachine); }
int ReadWebUpdatePath(char* out, size_t capacity) {
  return ReadProductValue("WebUpdatePath", 259, out, capacity, RegRoot::LocalMachine);
}
int ReadStat(char* out, size_t capacity) {
  // Stat has no limit of its own, so only the caller's capacity bounds it.
  return ReadRegString(out, capacity, "Stat", RegRoot::CurrentUser, kProductKey);
}
int WriteStat(const char* text) {
  return WriteRegString(text, strlen(text), "Stat", RegRoot::CurrentUser, kProductKey);
}

}  // namespace vm
