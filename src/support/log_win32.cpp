// Log edge on Windows: OutputDebugString.
#include <windows.h>

#include "support/log_edge.h"
#include "support/win32_owners.h"

namespace vm {

#if defined(VM_AGENT_BUILD)
void SystemDebuggerOutput(const char* text) { OutputDebugStringA(text); }
#else
void SystemDebuggerOutput(const char* text) { OutputDebugStringW(win::Wide(text).c_str()); }
#endif

}  // namespace vm
