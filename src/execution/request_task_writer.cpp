// WriteRequestTask: one HTTP request handed to the web agent. The task file's
// layout is the agent's (a header line it passes over, then one field a line,
// each ending in a single line feed); the paths are written as UTF-8, the form
// the agent reads them back in.
#include "execution/request_task_writer.h"

#include <cstdio>
#include <string>

#include "execution/side_exec.h"
#include "execution/wait_cursor_edge.h"
#include "support/clock.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/seam.h"

namespace vm {

ScopedWaitCursor::ScopedWaitCursor() { Seam<WaitCursorEdge>::Get().Show(); }
ScopedWaitCursor::~ScopedWaitCursor() { Seam<WaitCursorEdge>::Get().Restore(); }

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

int32_t WriteRequestTask(const char* taskName, const char* resultName, const char* ruleName, const char* body,
                         const char* host, const char* objectPath, const char* typeName, const char* authorization,
                         int timeout) {
  char taskPath[kMaxPath] = "", resultPath[kMaxPath] = "", rulePath[kMaxPath] = "";
  if (GenerateUserDirFname(taskName, taskPath) != 1 || GenerateUserDirFname(resultName, resultPath) != 1 ||
      GenerateAllUserDirFname(ruleName, rulePath) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for writing\n", taskPath);
    return -1;
  }
  if (PathExists(resultPath)) DeleteFileUtf8(resultPath);

  const std::string text = std::string("# first empty line for utf8\n") + OrEmpty(typeName) + "\n" + OrEmpty(host) +
                           "\n" + OrEmpty(objectPath) + "\n" + OrEmpty(body) + "\n" + resultPath + "\n" + rulePath +
                           "\n" + OrEmpty(authorization) + "\n";
  {
    FilePtr f = OpenFileUtf8(taskPath, "wb");
    const bool written = f && fwrite(text.data(), 1, text.size(), f.get()) == text.size();
    const bool closed = f && fclose(f.release()) == 0;
    if (!written || !closed) {
      Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for writing\n", taskPath);
      return -1;
    }
  }

  const std::string arguments = "0 " + std::to_string(GetDebugLevel()) + " 0 \"" + taskPath + "\"";
  RunSideExec(0, "\\DuzoVuzadi.exe", 0, arguments.c_str());  // a failure is logged; the wait then runs out
  if (timeout == 0) return 1;

  ScopedWaitCursor cursor;
  for (int tried = 0; tried < timeout; ++tried) {
    if (PathExists(resultPath)) return 1;
    Seam<Clock>::Get().Wait(1000);
  }
  return 0;
}

}  // namespace vm
