// Registry values of the system and the environment expansion applied to every
// string read from the registry.
#pragma once

#include <cstddef>

namespace vm {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

inline constexpr const char kProductKey[] = "Software\\Tavik\\Velmarin";

// Reads a REG_SZ value into out (at most capacity bytes with the terminator) and
// expands its first environment variable. 1 or -1; on -1 out is not to be used.
int ReadRegString(char* out, size_t capacity, const char* valueName, RegRoot root, const char* subKey);

// Stores length bytes of text as REG_SZ (the key is created when missing).
int WriteRegString(const char* text, size_t length, const char* valueName, RegRoot root, const char* subKey);

// Expands the first %VARIABLE% of s in place (s holds capacity bytes). A lone "%"
// or a variable that cannot be expanded leaves s unchanged and logs why.
void ExpandFirstEnvVar(char* s, size_t capacity);

// The system's own values under kProductKey.
int ReadAppVersion(char* out, size_t capacity);     // HKLM, up to 127 characters
int ReadDataVersion(char* out, size_t capacity);    // HKLM, up to 127 characters
int ReadInstallDir(char* out, size_t capacity);     // HKLM, up to 259 characters
int ReadLang(char* out, size_t capacity);           // HKLM, up to 127 characters
int ReadWebUpdatePath(char* out, size_t capacity);  // HKLM, up to 259 characters
int ReadStat(char* out, size_t capacity);           // HKCU
int WriteStat(const char* text);                    // HKCU

}  // namespace vm
