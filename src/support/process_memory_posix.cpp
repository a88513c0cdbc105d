#include "support/process_memory.h"

namespace vm {

// The host keeps its own pages.
void TrimWorkingSet() {}

}  // namespace vm
