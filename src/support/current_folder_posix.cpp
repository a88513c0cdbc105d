// The process's current folder in the native build: the host's own. The logic
// joins paths with backslashes, which the host reads as separators here as the
// file edge does. The host has no drives.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "support/current_folder_edge.h"

namespace vm {

namespace {

std::string Swap(std::string path, char from, char to) {
  for (char& c : path) {
    if (c == from) c = to;
  }
  return path;
}

class HostCurrentFolder final : public CurrentFolderEdge {
 public:
  bool Get(std::string& folder) override {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) return false;
    folder = buffer;
    return true;
  }

  int Set(const std::string& folder) override {
    if (!folder.empty() && chdir(Swap(folder, '\\', '/').c_str()) == 0) return 1;
    return folder.empty() ? -ENOENT : -errno;
  }

  bool SelectDrive(int) override { return false; }

  bool FullPath(const std::string& path, std::string& full, size_t capacity) override {
    if (path.empty() || capacity == 0) return false;
    std::string result;
    if (path[0] == '/' || path[0] == '\\') {
      result = path;
    } else {
      if (!Get(result)) return false;
      result += "\\" + path;
    }
    if (result.size() > capacity - 1) return false;
    full = result;
    return true;
  }
};

}  // namespace

CurrentFolderEdge& CurrentFolderEdge::Default() {
  static HostCurrentFolder edge;
  return edge;
}

}  // namespace vm
