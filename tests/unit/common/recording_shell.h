// A shell for tests: records every request, answers from a script and then with
// a standing answer, and sees every process handle closed. The console's code
// page is the build's own (code page 437 natively, the system's under Wine).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/shell_edge.h"

namespace vmtest {

class RecordingShell : public vm::ShellEdge {
 public:
  struct Answer {
    bool succeeded;
    intptr_t instance;
    uintptr_t handle;  // 0: no process handle
  };
  // The answers to the first requests, in turn; then `otherwise` to every one.
  std::vector<Answer> script;
  Answer otherwise{true, 42, 77};
  // Runs as each request arrives, before it is answered.
  std::function<void(const vm::ShellRequest&)> onRequest;
  std::string systemFolder = "C:\\WINDOWS\\system32";  // "": the system does not say

  std::vector<vm::ShellRequest> requests;
  std::vector<uintptr_t> closed;

  vm::ShellOutcome Execute(const vm::ShellRequest& request) override {
    requests.push_back(request);
    if (onRequest) onRequest(request);
    const Answer answer = requests.size() <= script.size() ? script[requests.size() - 1] : otherwise;
    vm::ShellOutcome outcome;
    outcome.succeeded = answer.succeeded;
    outcome.instance = answer.instance;
    if (answer.handle != 0) outcome.process = vm::ProcessHandle(*this, answer.handle);
    return outcome;
  }
  void CloseProcess(uintptr_t handle) override { closed.push_back(handle); }
  bool SystemFolder(std::string& folder) override {
    folder = systemFolder;
    return !folder.empty();
  }
  bool ToConsoleText(const std::string& text, std::string& console) override {
    return vm::ShellEdge::Default().ToConsoleText(text, console);
  }
};

}  // namespace vmtest
