// The log file "\Velmarin.log" in the per-user data folder, shared by both programs.
// The main program writes UTF-16LE lines "DDMMYY-hh:mm text\r\n" (most texts end in
// "\n", so a line normally ends "\n\r\n"); the web agent (VM_AGENT_BUILD) writes the
// same fields as single-byte text with no line end of its own. Every message is one
// open-append-close, so the two programs can share the file without locks.
#include "support/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/clock.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log_edge.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

namespace {

#if defined(VM_AGENT_BUILD)
constexpr int kStartLevel = 0;
#else
constexpr int kStartLevel = 1;
#endif

int g_debugLevel = kStartLevel;
char g_logPath[kMaxPath] = "";
bool g_buildingPath = false;
FILE* g_console = nullptr;  // standard output when not set

const ProcessStateReset kReset([] {
  g_debugLevel = kStartLevel;
  g_logPath[0] = '\0';
  g_buildingPath = false;
  g_console = nullptr;
});

#if !defined(VM_AGENT_BUILD)
constexpr int kIdLogOpenFailed = 50020;  // "the log file cannot be opened"
#endif

void BuildLogPath() {
  // Working out the path may itself log (a registry value that cannot be read);
  // those nested messages must not try to work it out again.
  g_buildingPath = true;
  char path[kMaxPath] = "";
  if (GenerateUserDirFname("\\Velmarin.log", path) == 1) CopyBounded(g_logPath, sizeof g_logPath, path);
  g_buildingPath = false;
}

void ReportOpenFailure() {
#if defined(VM_AGENT_BUILD)
  const char* text = "Unknown";
#else
  const char* text = UiString(kIdLogOpenFailed);
  if (text == nullptr || *text == '\0') text = "Unknown";
#endif
  Seam<UiPort>::Get().ShowMessage(text, g_logPath);
}

void WriteToFile(const char* message) {
  if (g_buildingPath) return;
  struct tm t;
  LocalTimeOf(Seam<Clock>::Get().Now(), t);
  char stamp[32];
  snprintf(stamp, sizeof stamp, "%02d%02d%02d-%02d:%02d ", t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900 - 2000) % 100,
           t.tm_hour, t.tm_min);
  FilePtr f = OpenFileUtf8(g_logPath, "ab");
  if (!f) {
    ReportOpenFailure();
    return;
  }
#if defined(VM_AGENT_BUILD)
  std::string line = std::string(stamp) + message;
  fwrite(line.data(), 1, line.size(), f.get());
#else
  std::u16string line = Utf8ToUtf16(stamp) + Utf8ToUtf16(message, kLogMessageMax) + u"\r\n";
  std::string bytes;
  bytes.reserve(line.size() * 2);
  for (char16_t unit : line) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  fwrite(bytes.data(), 1, bytes.size(), f.get());
#endif
}

}  // namespace

void Log(int level, int flags, const char* format, ...) {
  if (level > g_debugLevel) return;
  if (g_logPath[0] == '\0' && !g_buildingPath) BuildLogPath();

  char message[kLogMessageMax + 1];
  if (format == nullptr) {
    CopyBounded(message, sizeof message, "Unknon Error\n");
  } else {
    va_list args;
    va_start(args, format);
    int n = vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (n < 0) CopyBounded(message, sizeof message, "Unknon Error\n");
  }

  if (flags & LOG_TO_FILE) WriteToFile(message);
  if (flags & LOG_TO_DEBUGGER) {
    FILE* console = g_console != nullptr ? g_console : stdout;
    fputs(message, console);
    fflush(console);
    SystemDebuggerOutput(message);
  }
  if (flags & LOG_TO_MSGBOX) Seam<UiPort>::Get().ShowMessage(message, ProgramTitle());
}

void SetDebugLevel(int level) { g_debugLevel = level; }
int GetDebugLevel() { return g_debugLevel; }
void SetLogConsole(FILE* console) { g_console = console; }

const char* GetLogPath() { return g_logPath; }
void ResetLogPath() { g_logPath[0] = '\0'; }

}  // namespace vm
