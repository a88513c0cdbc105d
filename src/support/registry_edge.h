// Platform side of the registry: open, read, write and close keys, and the system's
// environment expansion. The native build links an in-memory fake.
#pragma once

#include <cstddef>

#include "support/registry.h"

namespace vm {

// An open registry key; closes itself.
class RegKey {
 public:
  RegKey() = default;
  ~RegKey();
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  void* handle = nullptr;
};

// 0 on success, else the system error code.
int EdgeRegOpen(RegRoot root, const char* subKey, bool forWrite, RegKey& key);
// 0 on success; nonzero when the value is missing, not a string, or does not fit
// into capacity bytes (with the terminator).
int EdgeRegQueryString(RegKey& key, const char* valueName, char* out, size_t capacity);
// 0 on success.
int EdgeRegSetString(RegKey& key, const char* valueName, const char* text, size_t length);
// Expands environment variables in text into out (capacity bytes). False when the
// system yields nothing (failure, or a result longer than 260 characters).
bool EdgeExpandEnvironment(const char* text, char* out, size_t capacity);

}  // namespace vm
