// The native build's stand-in: no windows to tell, no access lists to keep.
#include "webagent/agent_system_edge.h"

namespace vm {

namespace {

class NoSystem final : public AgentSystemEdge {
 public:
  bool PostReload(uintptr_t) override { return false; }
  bool ReadAccessList(const char*, std::vector<unsigned char>& list) override {
    list.clear();
    return true;
  }
  bool ApplyAccessList(const char*, const std::vector<unsigned char>&) override { return true; }
  bool GrantEveryoneFullAccess(const char*) override { return true; }
};

}  // namespace

AgentSystemEdge& AgentSystemEdge::Default() {
  static NoSystem edge;
  return edge;
}

}  // namespace vm
