// Log edge of the native build: there is no debugger to tell.
#include "support/log_edge.h"

namespace vm {

void SystemDebuggerOutput(const char*) {}

}  // namespace vm
