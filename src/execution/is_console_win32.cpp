// IsConsole on Windows: the file is mapped read-only and its header read in
// place; the file, the mapping and the view each have an owner, so every path
// out releases all three.
#include <windows.h>

#include "execution/is_console.h"
#include "support/log.h"
#include "support/win32_owners.h"

namespace vm {

namespace {
struct UnmapView {
  static inline void* const kInvalid = nullptr;
  static void Free(void* view) { UnmapViewOfFile(view); }
};
using UniqueView = win::Owned<void*, UnmapView>;
}  // namespace

int IsConsole(const char* path) {
  const std::wstring wide = win::Wide(path);
  win::UniqueFile file(
      CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    Log(1, LOG_FILE_AND_DEBUGGER, "IsConsole Couldn't open file %s with CreateFile()\n", path);
    return 0;
  }
  // An empty file cannot be mapped: it fails here, as any unmappable file does.
  win::UniqueHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping) {
    Log(1, LOG_FILE_AND_DEBUGGER, "IsConsole Couldn't open %s file mapping with CreateFileMapping()\n", path);
    return 0;
  }
  UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
  if (!view) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Is Console Couldn't map view of %s file with MapViewOfFile()\n", path);
    return 0;
  }
  Log(3, LOG_FILE_AND_DEBUGGER, "Dump of file %s\n\n", path);
  // The view covers the whole file, and no more of it may be read.
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return 0;
  return IsConsoleImage(static_cast<const unsigned char*>(view.get()), static_cast<uint64_t>(size.QuadPart));
}

}  // namespace vm
