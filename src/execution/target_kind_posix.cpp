// The native build's answer from the host's file system; the logic's backslashes
// separate folders here as well.
#include <sys/stat.h>

#include <string>

#include "execution/target_kind_edge.h"

namespace vm {

TargetKind ReadTargetKind(const char* path) {
  if (path == nullptr || *path == '\0') return TargetKind::Unreadable;
  std::string host = path;
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return TargetKind::Unreadable;
  return S_ISDIR(st.st_mode) ? TargetKind::Folder : TargetKind::Other;
}

}  // namespace vm
