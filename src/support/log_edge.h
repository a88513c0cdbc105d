// Platform side of the log: the debugger output.
#pragma once

namespace vm {

// text is UTF-8 (the main program converts it to UTF-16 for the debugger).
void SystemDebuggerOutput(const char* text);

}  // namespace vm
