/*
 * Reads the task file the bar writes into a RequestTask. The first line is a header and is
 * skipped, as are lines of one character or less and lines starting with '#'. The first remaining
 * line names the request type. The next up to six lines fill host, object path, body, result path,
 * rule path and authorization, in that order.
 */
#include "webagent/request_task.h"

#include <cstring>

#include "support/log.h"
#include "support/text.h"
#include "webagent/text_lines.h"

namespace vm {

namespace {

struct RequestType {
  const char* name;
  int32_t kind;
  int32_t isPost;
};

// The name is matched exactly and is case-sensitive. NONE carries isPost -1 because it is neither
// a GET nor a POST.
constexpr RequestType kRequestTypes[] = {
    {"NONE", TASK_NONE, -1},
    {"SILENT_POST", TASK_SILENT, 1},
    {"PRINT_POST", TASK_PRINT, 1},
    {"DIRECT_RES_POST", TASK_DIRECT_RES, 1},
    {"PARSE_RES_POST", TASK_PARSE_RES, 1},
    {"SILENT_GET", TASK_SILENT, 0},
    {"PRINT_GET", TASK_PRINT, 0},
    {"DIRECT_RES_GET", TASK_DIRECT_RES, 0},
    {"PARSE_RES_GET", TASK_PARSE_RES, 0},
    {"GET_FILE", TASK_GET_FILE, 0},
};

// The bar never writes more than this; anything larger is no task file.
constexpr size_t kTaskFileMax = 64 * 1024;

}  // namespace

// On an unknown or null name, kind and isPost are left untouched.
bool RequestTypeByName(const char* name, int32_t& kind, int32_t& isPost) {
  if (name == nullptr) return false;
  for (const RequestType& t : kRequestTypes) {
    if (strcmp(t.name, name) == 0) {
      kind = t.kind;
      isPost = t.isPost;
      return true;
    }
  }
  return false;
}

int ReadRequestTaskText(const std::string& text, const char* path, RequestTask& task) {
  // The order here is the order of the file's lines after the type line. Fields with no line keep
  // whatever the task held before.
  char* const fields[] = {task.host, task.objectPath, task.body, task.resultPath, task.rulePath, task.authorization};
  TextLines lines(text, kTaskField);
  std::string line;
  bool complete = true;
  int used = 0;  // content lines handed to fields so far, the type line included
  while (lines.Next(line, &complete)) {
    if (!complete) {
      // Split, its rest would land in the next field and shift every field after it.
      Log(1, LOG_FILE_AND_DEBUGGER, "Line %d of %s is longer than %d bytes\n", lines.count(), path,
          static_cast<int>(kTaskField - 1));
      return -1;
    }
    if (lines.count() == 1) continue;  // the header line
    if (line.size() <= 1 || line[0] == '#') continue;
    // used 0 is the type line, and used 1 to 6 go to fields[used - 1]. For example, a seventh
    // content line after the type (used 7) fails the whole file.
    if (used == 0) {
      if (!RequestTypeByName(line.c_str(), task.kind, task.isPost)) {
        Log(1, LOG_FILE_AND_DEBUGGER, "Unknown request type %s in %s\n", line.c_str(), path);
        return -1;
      }
    } else if (used <= 6) {
      CopyBounded(fields[used - 1], kTaskField, line.c_str());
    } else {
      Log(1, LOG_FILE_AND_DEBUGGER, "Too many lines in %s\n", path);
      return -1;
    }
    ++used;
  }
  // A file with only a header, or only comments, still returns 1 without setting a kind.
  return 1;
}

int ReadRequestTask(const char* path, RequestTask& task) {
  std::string text;
  // The file is read whole but capped at kTaskFileMax, so an oversized file is refused before any
  // parsing.
  if (!ReadSmallFile(path, kTaskFileMax, text)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opeingin %s for reading\n", path);
    return -1;
  }
  return ReadRequestTaskText(text, path, task);
}

}  // namespace vm
