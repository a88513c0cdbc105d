// The bar's side of a request to the web agent: the task file it writes, the
// agent it starts, and the wait for the result file.
#pragma once

#include <cstdint>

namespace vm {

// The names are bare file names beginning with "\": the task and the result in
// the per-user data folder, the rule file in the all-users one. Deletes an old
// result first (its appearance is the answer), writes the task, starts
// "DuzoVuzadi.exe" with "0 level 0 "task"", then tests once a second, up to
// timeout times, whether the result has appeared, with the wait cursor shown.
// 1 when it appeared (at once when timeout is 0), 0 when it did not in time, -1
// when the task file could not be written.
int32_t WriteRequestTask(const char* taskName, const char* resultName, const char* ruleName, const char* body,
                         const char* host, const char* objectPath, const char* typeName, const char* authorization,
                         int timeout);

}  // namespace vm
