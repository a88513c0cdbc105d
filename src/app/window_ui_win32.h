// The user-interface port of the main program: the logic's requests go to the
// command bar as posted messages, its questions to the bar's own windows.
#pragma once

#if !defined(_WIN32)
#error "window_ui_win32.h belongs to the Windows build only"
#endif

#include <deque>
#include <functional>

#include "support/ui.h"

namespace vm {

class WindowUi final : public UiPort {
 public:
  void Post(int kind, const char* text) override;
  int Ask(const char* text, const char* caption, bool cancelAllowed) override;
  int SelectFromList(const char* title, const std::vector<std::string>& entries) override;
  bool AskText(const char* prompt, std::string& text) override;
  bool AskValidText(const char* prompt, std::string& text,
                    const std::function<int(const char* text)>& validator) override;
  void ShowMessage(const char* text, const char* caption) override;
  bool ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) override;
  bool ChooseFolder(const char* title, std::string& path) override;
  bool OpenSettingsWindow() override;
  void RunFromMessageLoop(std::function<void()> work) override;
  void Pause(int milliseconds) override;

  // Runs the work queued for the message loop (the bar's kRunQueued).
  void RunQueued() override;

 private:
  std::deque<std::function<void()>> queued_;
};

}  // namespace vm
