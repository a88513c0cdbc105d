// File-system edge of the native build: the host's own files.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "support/ascii.h"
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

// The shell's wildcards: "*" any run, "?" one character, letters without case.
// Greedy, going back only to the last "*", so no pattern takes more than
// pattern-length times name-length steps.
bool Matches(const char* pattern, const char* name) {
  const char* star = nullptr;  // the last "*" seen, and where its run would end
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern != '\0' && (*pattern == '?' || FoldAscii(*pattern) == FoldAscii(*name))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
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

namespace vm {

int MoveFileUtf8(const char* from, const char* to, bool replace, std::string* errorText) {
  if (from == nullptr || to == nullptr) return EINVAL;
  int error = 0;
  if (!replace && PathExists(to)) {
    error = EEXIST;
  } else if (rename(HostPath(from).c_str(), HostPath(to).c_str()) != 0) {
    error = errno != 0 ? errno : EIO;
  }
  if (error != 0 && errorText != nullptr) *errorText = strerror(error);
  return error;
}

int ListFolder(const char* folder, const char* pattern, std::vector<DirEntry>& entries) {
  entries.clear();
  if (folder == nullptr || *folder == '\0') return -1;
  std::string dir = HostPath(folder);
  std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
  if (!d) return -1;
  std::string wanted = pattern != nullptr && *pattern != '\0' ? pattern : "*";
  if (wanted == "*.*") wanted = "*";  // as the shell reads it: every name, dotted or not
  if (dir.back() != '/') dir += '/';
  while (const dirent* item = readdir(d.get())) {
    std::string name = item->d_name;
    if (name == "." || name == ".." || !Matches(wanted.c_str(), name.c_str())) continue;
    struct stat st;
    if (stat((dir + name).c_str(), &st) != 0) continue;  // gone, or a dangling link
    DirEntry e;
    e.name = name;
    e.folder = S_ISDIR(st.st_mode);
    e.hidden = name[0] == '.';
    e.readOnly = access((dir + name).c_str(), W_OK) != 0;
    e.size = e.folder ? 0 : static_cast<uint64_t>(st.st_size);
    e.modified = static_cast<int64_t>(st.st_mtime);
    entries.push_back(std::move(e));
  }
  return 1;
}

}  // namespace vm
