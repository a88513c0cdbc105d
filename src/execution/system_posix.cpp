// The native build has no session to end: both calls fail, as Windows' do when the
// right is missing.
#include "execution/system_edge.h"

namespace vm {

int32_t SystemShutdown() { return 0; }
int32_t SystemLogoff() { return 0; }

}  // namespace vm
