// The request task: one HTTP request that the bar hands the web agent in a small
// text file, and the agent's reader of that file.
//
// File layout (UTF-8, lines ending in a line feed): a header line the reader
// passes over whatever it holds, then the request type name, host, object path,
// body, result file path, rule file path and the authorization (or "no"). Lines
// beginning with "#" and lines of at most one byte are passed over; a line holds
// at most 259 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vm {

// Bytes of each text field, the terminator included.
inline constexpr size_t kTaskField = 260;

enum TaskKind : int32_t {
  TASK_NONE = 0,
  TASK_SILENT = 1,      // the answer is dropped
  TASK_PRINT = 2,       // status and body go to standard output
  TASK_DIRECT_RES = 3,  // the result file gets the raw answer
  TASK_PARSE_RES = 4,   // the result file gets what the rule file extracts
  TASK_GET_FILE = 5,    // the host line's URL is downloaded into the result file
};

struct RequestTask {
  int32_t kind = TASK_NONE;
  int32_t isPost = -1;  // 1 POST, 0 GET, -1 no request
  char host[kTaskField] = "";
  char objectPath[kTaskField] = "";
  char body[kTaskField] = "";
  char resultPath[kTaskField] = "";
  char rulePath[kTaskField] = "";
  char authorization[kTaskField] = "";
};

// Kind and method of a request type name (exact, case-sensitive); false for a
// name the agent does not know.
bool RequestTypeByName(const char* name, int32_t& kind, int32_t& isPost);

// Fills task from a task file's text; path names the file in the log. Fields
// read before a failure stay in task. 1 or -1.
int ReadRequestTaskText(const std::string& text, const char* path, RequestTask& task);

// Reads the task file at path. 1 or -1 (an unreadable file logs "error opeingin").
int ReadRequestTask(const char* path, RequestTask& task);

}  // namespace vm
