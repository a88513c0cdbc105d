// The native build runs on no Windows. Its stand-in answers as the NT 10.0
// desktop the program mostly runs on, so that the logic above it takes the same
// paths natively as there; tests that want another answer put their own in place.
#include "execution/os_version_edge.h"

namespace vm {

namespace {
class CurrentDesktop final : public OsVersionEdge {
 public:
  bool Query(OsVersionInfo& info) override {
    info = OsVersionInfo{OS_PLATFORM_NT, 10, 0, ""};
    return true;
  }
};
}  // namespace

OsVersionEdge& OsVersionEdge::Default() {
  static CurrentDesktop version;
  return version;
}

}  // namespace vm
