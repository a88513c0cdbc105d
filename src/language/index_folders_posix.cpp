// The native build has no Windows folder, system folder or "%path%" of programs.
#include "language/program_index.h"

namespace vm {

namespace {
class NoSystemFolders final : public IndexSystemFolders {
 public:
  bool WindowsFolder(std::string&) override { return false; }
  bool SystemFolder(std::string&) override { return false; }
  bool PathVariable(std::string&) override { return false; }
};
}  // namespace

IndexSystemFolders& IndexSystemFolders::Default() {
  static NoSystemFolders none;
  return none;
}

}  // namespace vm
