// Log edge of the native build: the host clock; no debugger, and the message box is
// written to standard error so that nothing ever waits for a click.
#include <cstdio>
#include <ctime>

#include "support/log_edge.h"

namespace vm {

LogTime SystemLocalTime() {
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  return LogTime{t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min};
}

void SystemDebuggerOutput(const char*) {}

void SystemMessageBox(const char* text, const char* caption) {
  fprintf(stderr, "[%s] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
}

}  // namespace vm
