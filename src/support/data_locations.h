// Where the system's files live: the shell folders, the per-user and all-users data
// folders ("...\Velmarin"), and making sure a folder exists.
#pragma once

#include <cstddef>

namespace vm {

inline constexpr size_t kMaxPath = 260;  // path buffers, terminator included

// Reads a shell folder ("AppData", "Common AppData", "Personal", "Recent",
// "Programs", "Desktop", "Common Programs", "Common Desktop") from the shell's
// folder list. 1 or -1.
int GetShellFolder(const char* name, char* out, size_t capacity);

// Full path of name (which begins with a backslash, e.g. "\Config.ini") in the
// per-user or all-users data folder; out holds kMaxPath bytes. 1 or -1.
int GenerateUserDirFname(const char* name, char* out);
int GenerateAllUserDirFname(const char* name, char* out);

// Makes sure one folder exists (one level; the parent must exist). 1 or -1.
int MakeDir(const char* path);

}  // namespace vm
