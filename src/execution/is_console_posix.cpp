// IsConsole of the native build: the file is read with the ordinary file
// functions (there is nothing to map it with), and the same lines are logged as
// on Windows, so that a test reads the same log on both.
#include <string>

#include "execution/is_console.h"
#include "support/files_edge.h"
#include "support/log.h"

namespace vm {

int IsConsole(const char* path) {
  FilePtr file = OpenFileUtf8(path, "rb");
  if (!file) {
    Log(1, LOG_FILE_AND_DEBUGGER, "IsConsole Couldn't open file %s with CreateFile()\n", path);
    return 0;
  }
  Log(3, LOG_FILE_AND_DEBUGGER, "Dump of file %s\n\n", path);
  std::string image;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file.get())) > 0) image.append(buffer, n);
  return IsConsoleImage(reinterpret_cast<const unsigned char*>(image.data()), image.size());
}

}  // namespace vm
