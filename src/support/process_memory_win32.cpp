#include "support/process_memory.h"

#include <windows.h>
// (windows.h first: psapi.h builds on its types)
#include <psapi.h>

namespace vm {

void TrimWorkingSet() { EmptyWorkingSet(GetCurrentProcess()); }

}  // namespace vm
