/*
 * Classifies a UTF-8 path by its Windows attributes: the directory bit means Folder, any other
 * readable attributes mean Other.
 */
#include <windows.h>

#include "execution/target_kind_edge.h"
#include "support/win32_owners.h"

namespace vm {

TargetKind ReadTargetKind(const char* path) {
  if (path == nullptr || *path == '\0') return TargetKind::Unreadable;
  const DWORD attributes = GetFileAttributesW(win::Wide(path).c_str());
  // Missing files and denied access both land here.
  if (attributes == INVALID_FILE_ATTRIBUTES) return TargetKind::Unreadable;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TargetKind::Folder : TargetKind::Other;
}

}  // namespace vm
