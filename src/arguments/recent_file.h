// The most recently used document, as the desktop reports it. The file verifier
// turns the words for "the last file" into that path; the desktop queries live in
// the execution module, which installs its reader here at start-up.
#pragma once

#include <cstddef>

namespace vm {

// Bytes of the path a reader writes.
inline constexpr size_t kRecentFilePathSize = 260;

// Reads the recent-documents list. With collect 0 the most recent document's path
// goes into out (kRecentFilePathSize bytes, UTF-8; empty when the list holds
// none). 1 after the list was walked, 0 when the list cannot be read, -1 when
// its registry key cannot be opened.
using GetLastRecentFileFn = int (*)(char* out, int collect);

// Until a desktop reader is installed there is no list to read.
inline int NoRecentFileList(char* out, int) {
  if (out != nullptr) out[0] = '\0';
  return 0;
}

// The reader in use; replaced by the desktop module (and by tests).
inline GetLastRecentFileFn GetLastRecentFile = NoRecentFileList;

}  // namespace vm
