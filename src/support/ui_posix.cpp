// The native build has no windows: a message box is written to standard error,
// so that nothing ever waits for a click.
#include <cstdio>

#include "support/ui_edge.h"

namespace vm {

void SystemMessageBox(const char* text, const char* caption) {
  fprintf(stderr, "[%s] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
}

}  // namespace vm
