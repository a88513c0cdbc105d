// The native build's registry and environment: in-memory, filled by tests.
#pragma once

#include "support/registry.h"

namespace vm::fake {

void RegistryClear();
void RegistrySet(RegRoot root, const char* subKey, const char* valueName, const char* value);
// Removes subKey and every key below it.
void RegistryRemoveTree(RegRoot root, const char* subKey);
void RegistryRemove(RegRoot root, const char* subKey, const char* valueName);
// The value as stored, or nullptr.
const char* RegistryGet(RegRoot root, const char* subKey, const char* valueName);
// Makes opening any key for writing fail with the given error (0 turns it off).
void RegistryFailWriteOpen(int error);
void EnvironmentSet(const char* name, const char* value);
void EnvironmentClear();

}  // namespace vm::fake
