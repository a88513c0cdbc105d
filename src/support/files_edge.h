// The file-system edge: every file and folder the logic touches goes through these,
// with UTF-8 paths. Windows converts them to UTF-16 and uses the wide calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vm {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// fopen with a UTF-8 path; mode as for fopen ("rb", "ab", "w", ...).
FilePtr OpenFileUtf8(const char* path, const char* mode);

// True when any kind of entry exists at path.
bool PathExists(const char* path);

// Creates one folder level. Returns 0 on success, else the C library errno value
// (EEXIST when something already stands there).
int CreateOneDir(const char* path);

// Deletes a file; true when it is gone afterwards.
bool DeleteFileUtf8(const char* path);

// Renames from to to (same volume). With replace an existing to is replaced in
// one step; without it an existing to fails the move. Returns 0, or the system's
// error code with its text in errorText (when given).
int MoveFileUtf8(const char* from, const char* to, bool replace, std::string* errorText);

// One entry of a folder listing.
struct DirEntry {
  std::string name;  // the entry's own name, without its folder
  bool folder = false;
  bool hidden = false;
  bool system = false;
  bool readOnly = false;
  uint64_t size = 0;     // bytes; 0 for folders
  int64_t modified = 0;  // last write, seconds since 1970 (UTC)
};

// The entries of folder whose names match pattern ("*", "*.lnk", "rep?rt*"; "*"
// any run of characters, "?" one, letters compared without case, "*.*" all), in
// the system's order, without "." and "..". 1, or -1 when the folder cannot be
// listed (missing, no folder, no access); entries is emptied first.
int ListFolder(const char* folder, const char* pattern, std::vector<DirEntry>& entries);

}  // namespace vm
