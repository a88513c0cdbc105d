#include <windows.h>

#include "execution/system_edge.h"

namespace vm {

int32_t SystemShutdown() { return InitiateSystemShutdownW(nullptr, nullptr, 0, FALSE, FALSE) ? 1 : 0; }

int32_t SystemLogoff() { return ExitWindowsEx(EWX_LOGOFF, 0) ? 1 : 0; }

}  // namespace vm
