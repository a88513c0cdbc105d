// File-system edge of the native build: the host's own files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/files_edge.h"

namespace vm {

namespace {
// The logic writes Windows paths; here a backslash separates folders as well.
std::string HostPath(const char* path) {
  std::string p = path;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}
}  // namespace

FilePtr OpenFileUtf8(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return FilePtr(fopen(HostPath(path).c_str(), mode));
}

bool PathExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  struct stat st;
  return stat(HostPath(path).c_str(), &st) == 0;
}

int CreateOneDir(const char* path) {
  if (path == nullptr) return EINVAL;
  if (mkdir(HostPath(path).c_str(), 0755) == 0) return 0;
  return errno;
}

bool DeleteFileUtf8(const char* path) {
  if (path == nullptr) return false;
  unlink(HostPath(path).c_str());
  return !PathExists(path);
}

}  // namespace vm
