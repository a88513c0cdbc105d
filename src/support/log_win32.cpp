// Log edge on Windows: local time, OutputDebugString and the modal message box.
#include <windows.h>

#include <string>

#include "support/log_edge.h"
#include "support/text.h"

namespace vm {

LogTime SystemLocalTime() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return LogTime{st.wDay, st.wMonth, st.wYear, st.wHour, st.wMinute};
}

#if defined(VM_AGENT_BUILD)
void SystemDebuggerOutput(const char* text) { OutputDebugStringA(text); }

void SystemMessageBox(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }
#else
namespace {
std::wstring Wide(const char* s) {
  std::u16string w = Utf8ToUtf16(s);
  return std::wstring(w.begin(), w.end());
}
}  // namespace

void SystemDebuggerOutput(const char* text) { OutputDebugStringW(Wide(text).c_str()); }

void SystemMessageBox(const char* text, const char* caption) {
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK);
}
#endif

}  // namespace vm
