// Shutting down and logging off: the Windows calls of the system executor.
#pragma once

#include <cstdint>

namespace vm {

// InitiateSystemShutdownW for this machine: no message, no delay, applications not
// forced to close, no restart. The call's result.
int32_t SystemShutdown();
// ExitWindowsEx(EWX_LOGOFF, 0). The call's result.
int32_t SystemLogoff();

}  // namespace vm
