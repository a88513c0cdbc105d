// The recently used documents, as the desktop reports them. The file verifier
// turns the words for "the last file" into the most recent one; the program index
// collects them all into the shell history. The desktop queries live in the
// execution module, and the program's start-up puts their reader in place.
#pragma once

#include <cstddef>

namespace vm {

// Bytes of the path a reader writes.
inline constexpr size_t kRecentFilePathSize = 260;

class RecentFileReader {
 public:
  virtual ~RecentFileReader() = default;
  // Reads the recent-documents list. With collect 0 the most recent document's
  // path goes into out (kRecentFilePathSize bytes, UTF-8; empty when the list
  // holds none); with collect 1 every recent document is appended to the shell
  // history's pending file (AddShellHistory). 1 after the list was walked, 0 when the list cannot be read, -1
  // when its registry key cannot be opened.
  virtual int GetLastRecentFile(char* out, int collect) = 0;
  // Until a desktop reader is in place there is no list to read: 0, out emptied.
  static RecentFileReader& Default();
};

}  // namespace vm
