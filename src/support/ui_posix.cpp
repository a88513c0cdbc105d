// The native build has no windows: a message box is written to standard error,
// so that nothing ever waits for a click, and every file dialog is cancelled.
#include <cstdio>
#include <string>

#include "support/ui_edge.h"

namespace vm {

void SystemMessageBox(const char* text, const char* caption) {
  fprintf(stderr, "[%s] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
}

bool SystemChooseFile(const char*, const char*, const char*, std::string&) { return false; }
bool SystemChooseFolder(const char*, std::string&) { return false; }

}  // namespace vm
