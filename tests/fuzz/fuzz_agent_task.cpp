// Bytes as a request task file, read by the web agent's task reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/log.h"
#include "webagent/request_task.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::SetDebugLevel(-1);
  const std::string text(reinterpret_cast<const char*>(data), size);
  vm::RequestTask task;
  vm::ReadRequestTaskText(text, "fuzz", task);
  for (const char* field :
       {task.host, task.objectPath, task.body, task.resultPath, task.rulePath, task.authorization}) {
    if (strnlen(field, vm::kTaskField) >= vm::kTaskField) abort();  // every field stays terminated
  }
  if (task.kind < vm::TASK_NONE || task.kind > vm::TASK_GET_FILE) abort();
  return 0;
}
