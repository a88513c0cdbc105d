// DuzoVuzadi.exe: the web agent. The bar starts it hidden, through a batch file,
// for one job: a request task, or the maintenance run. It has no window of its
// own; its questions and error boxes are the system's message boxes.
#include <windows.h>
// (windows.h first: the owners build on its types)

#include <cstdio>
#include <string>
#include <vector>

#include "support/log.h"
#include "support/seam.h"
#include "support/ui.h"
#include "support/win32_owners.h"
#include "webagent/duzovuzadi_app.h"

namespace {

// Boxes in front of whatever the user is doing: the agent runs without a window
// of its own, usually while the bar is hidden.
constexpr UINT kBoxStyle = MB_SETFOREGROUND | MB_TOPMOST;

class AgentUi final : public vm::UiPort {
 public:
  void Post(int, const char*) override {}
  int Ask(const char* text, const char* caption, bool cancelAllowed) override {
    const int answer = MessageBoxW(nullptr, vm::win::Wide(text).c_str(), vm::win::Wide(caption).c_str(),
                                   (cancelAllowed ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION | kBoxStyle);
    if (answer == IDYES) return vm::ANSWER_YES;
    return answer == IDCANCEL ? vm::ANSWER_CANCEL : vm::ANSWER_NO;
  }
  int SelectFromList(const char*, const std::vector<std::string>&) override { return -1; }
  bool AskText(const char*, std::string&) override { return false; }
  void ShowMessage(const char* text, const char* caption) override {
    MessageBoxW(nullptr, vm::win::Wide(text).c_str(), vm::win::Wide(caption).c_str(), MB_OK | kBoxStyle);
  }
  bool ChooseFile(const char*, const char*, const char*, std::string&) override { return false; }
  bool ChooseFolder(const char*, std::string&) override { return false; }
  bool OpenSettingsWindow() override { return false; }
  void RunFromMessageLoop(std::function<void()> work) override { work(); }
  void Pause(int milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  vm::SetProgramTitle("Velmarin Duzovuzadi");
  // Standard output is a PRINT request's answer; the log's copies go elsewhere.
  vm::SetLogConsole(stderr);
  AgentUi ui;
  vm::ScopedSeam<vm::UiPort> useUi(ui);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vm::win::Narrow(argv[i]));
  vm::CDuzoVuzadiApp app;
  app.ReadCommandLine(args);
  return app.Run() == 1 ? 0 : 1;
}
