// The process's current folder and drive: where relative paths start, what "cd"
// and a typed drive letter change. Windows uses GetCurrentDirectoryW,
// SetCurrentDirectoryW, _chdrive and GetFullPathNameW; the native build works on
// the host's own current folder and has no drives. Paths are UTF-8.
#pragma once

#include <string>

namespace vm {

class CurrentFolderEdge {
 public:
  virtual ~CurrentFolderEdge() = default;
  // The current folder; false when the system does not say.
  virtual bool Get(std::string& folder) = 0;
  // Makes folder the current one: 1, or the system's error code negated.
  virtual int Set(const std::string& folder) = 0;
  // Makes drive (1 = A .. 26 = Z) the current drive; false when refused.
  virtual bool SelectDrive(int drive) = 0;
  // path made absolute against the current folder; false when it cannot be, or
  // when the result is longer than capacity - 1 characters.
  virtual bool FullPath(const std::string& path, std::string& full, size_t capacity) = 0;
  static CurrentFolderEdge& Default();
};

}  // namespace vm
