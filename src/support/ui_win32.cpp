// The system's message box on Windows.
#include <windows.h>

#include "support/ui_edge.h"
#include "support/win32_owners.h"

namespace vm {

#if defined(VM_AGENT_BUILD)
void SystemMessageBox(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }
#else
void SystemMessageBox(const char* text, const char* caption) {
  MessageBoxW(nullptr, win::Wide(text).c_str(), win::Wide(caption).c_str(), MB_OK);
}
#endif

}  // namespace vm
