/*
 * Carries out the logic's user-interface requests against the command bar. Notices are posted to
 * the bar as kUiRequest messages, while questions, lists and choosers run as modal windows it
 * owns. Work meant for the message loop waits in queued_ and runs one item per kRunQueued message.
 * With no bar, posts are dropped and queued work runs at once.
 */
#include "app/window_ui_win32.h"

#include <windows.h>

#include "app/command_bar_win32.h"
#include "app/other_windows_win32.h"
#include "support/ui_edge.h"
#include "support/win32_owners.h"

namespace vm {

void WindowUi::Post(int kind, const char* text) {
  HWND bar = CommandBar();
  if (bar != nullptr) PostMessageW(bar, kUiRequest, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(text));
}

int WindowUi::Ask(const char* text, const char* caption, bool cancelAllowed) {
  int answer = MessageBoxW(CommandBar(), win::Wide(text).c_str(), win::Wide(caption).c_str(),
                           (cancelAllowed ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
  if (answer == IDYES) return ANSWER_YES;
  if (answer == IDCANCEL) return ANSWER_CANCEL;
  // Any other result, including a box that could not be shown, counts as No.
  return ANSWER_NO;
}

int WindowUi::SelectFromList(const char* title, const std::vector<std::string>& entries) {
  int chosen = UserSelectDlg(CommandBar(), entries, title);
  // An index outside the entries, such as a cancelled list's, becomes -1.
  return chosen >= 0 && chosen < static_cast<int>(entries.size()) ? chosen : -1;
}

bool WindowUi::AskText(const char* prompt, std::string& text) {
  return AskTextWindow(CommandBar(), text, prompt, nullptr) == 1;
}

bool WindowUi::AskValidText(const char* prompt, std::string& text,
                            const std::function<int(const char* text)>& validator) {
  // With a validator, each typed text is checked through it, and the window handle the text window
  // passes along is ignored.
  if (!validator) return AskText(prompt, text);
  return AskTextWindow(CommandBar(), text, prompt,
                       [&validator](const char* typed, HWND) { return validator(typed); }) == 1;
}

void WindowUi::ShowMessage(const char* text, const char* caption) {
  MessageBoxW(CommandBar(), win::Wide(text).c_str(), win::Wide(caption).c_str(), MB_OK);
}

bool WindowUi::ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) {
  return SystemChooseFile(title, startFolder, filter, path);
}

bool WindowUi::ChooseFolder(const char* title, std::string& path) { return SystemChooseFolder(title, path); }

bool WindowUi::OpenSettingsWindow() {
  ConfigurationWindow(CommandBar());
  return true;
}

void WindowUi::RunFromMessageLoop(std::function<void()> work) {
  if (!work) return;
  HWND bar = CommandBar();
  if (bar == nullptr) {
    work();
    return;
  }
  queued_.push_back(std::move(work));
  PostMessageW(bar, kRunQueued, 0, 0);
}

void WindowUi::RunQueued() {
  // Each RunFromMessageLoop posts one kRunQueued, so items run one per message in the order they
  // were queued.
  if (queued_.empty()) return;
  std::function<void()> work = std::move(queued_.front());
  queued_.pop_front();
  work();
}

void WindowUi::Pause(int milliseconds) {
  // A negative wait counts as zero. The loop pumps messages, then sleeps until input arrives or
  // the time runs out; a false PumpMessages ends the pause early.
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(milliseconds > 0 ? milliseconds : 0);
  for (;;) {
    if (!PumpMessages()) return;
    const ULONGLONG now = GetTickCount64();
    if (now >= until) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
  }
}

}  // namespace vm
