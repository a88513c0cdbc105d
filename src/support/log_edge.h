// Platform side of the log: clock, debugger output and the system message box.
#pragma once

#include "support/log.h"

namespace vm {

LogTime SystemLocalTime();
// text is UTF-8 (the main program converts it to UTF-16 for the debugger).
void SystemDebuggerOutput(const char* text);
void SystemMessageBox(const char* text, const char* caption);

}  // namespace vm
