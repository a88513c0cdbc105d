/*
 * Supplies the fallback reader, which reads no list: out is emptied when given and 0 is returned,
 * whatever collect is.
 */
#include "language/recent_file.h"

namespace vm {

namespace {
class NoRecentFileList final : public RecentFileReader {
 public:
  int GetLastRecentFile(char* out, int) override {
    if (out != nullptr) out[0] = '\0';
    return 0;
  }
};
}  // namespace

RecentFileReader& RecentFileReader::Default() {
  // One function-local static, so every call to Default returns the same reader.
  static NoRecentFileList reader;
  return reader;
}

}  // namespace vm
