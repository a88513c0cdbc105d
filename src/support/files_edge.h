// The file-system edge: every file and folder the logic touches goes through these,
// with UTF-8 paths. Windows converts them to UTF-16 and uses the wide calls.
#pragma once

#include <cstdio>
#include <memory>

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

}  // namespace vm
