// The native build has no session to end: both calls fail, as Windows' do when the
// right is missing.
#include "execution/system_edge.h"

namespace vm {

namespace {
class NoSession final : public SystemEdge {
 public:
  int32_t Shutdown() override { return 0; }
  int32_t Logoff() override { return 0; }
};
}  // namespace

SystemEdge& SystemEdge::Default() {
  static NoSession edge;
  return edge;
}

}  // namespace vm
