// Ending the session on Windows.
#include <windows.h>

#include "execution/system_edge.h"

namespace vm {

namespace {
class Win32Session final : public SystemEdge {
 public:
  // A null machine name means this machine; the null message, zero timeout and both FALSE flags
  // mean no warning, no forced close and no restart.
  int32_t Shutdown() override { return InitiateSystemShutdownW(nullptr, nullptr, 0, FALSE, FALSE) ? 1 : 0; }
  int32_t Logoff() override { return ExitWindowsEx(EWX_LOGOFF, 0) ? 1 : 0; }
};
}  // namespace

SystemEdge& SystemEdge::Default() {
  static Win32Session edge;
  return edge;
}

}  // namespace vm
