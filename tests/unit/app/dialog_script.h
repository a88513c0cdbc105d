// Plays the user of the program's modal windows from inside their own message
// loops. A thread timer fires while a window runs its loop; each tick runs the
// script's next step, which returns true when it is done and false to be tried
// again on the next tick (a window it needs is not there yet). Actions that
// may open another window (a question box) are posted, never sent, so a step
// always returns to the loop that carries them out.
//
// A step that never comes about ends the script instead of hanging the test
// program: every dialog of the thread is ended and failure() says which step
// it was.
//
// With VM_WINDOW_HOLD_MS set, each script first waits that long, so that a
// person can look at (or take a picture of) the window as it opened.
#pragma once

#if defined(_WIN32)
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vmtest {

// The dialogs of this thread (the program's windows and the system's boxes),
// newest first; with a title, only those with that title.
inline std::vector<HWND> ThreadDialogs(const wchar_t* title = nullptr) {
  struct Search {
    const wchar_t* title;
    std::vector<HWND> found;
  } search{title, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        wchar_t name[64] = L"";
        GetClassNameW(window, name, 64);
        if (std::wstring(name) != L"#32770") return TRUE;
        wchar_t text[256] = L"";
        GetWindowTextW(window, text, 256);
        if (s.title == nullptr || std::wstring(text) == s.title) s.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline HWND FindDialog(const wchar_t* title) {
  std::vector<HWND> found = ThreadDialogs(title);
  return found.empty() ? nullptr : found.front();
}

inline std::wstring WindowText(HWND window) {
  wchar_t text[4096] = L"";
  GetWindowTextW(window, text, 4096);
  return text;
}
inline std::wstring ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// A click on a button, as the button reports it.
inline void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A key pressed where the focus is (the dialog itself when the focus is elsewhere).
inline void PressKey(HWND dialog, WPARAM key) {
  HWND focus = GetFocus();
  HWND target = focus != nullptr && (focus == dialog || IsChild(dialog, focus)) ? focus : dialog;
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// The system's close (Alt+F4, the title bar's X).
inline void CloseBySystem(HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

class DialogScript {
 public:
  using Step = std::function<bool()>;

  explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    if (const char* hold = std::getenv("VM_WINDOW_HOLD_MS")) holdUntil_ = GetTickCount64() + std::atoi(hold);
    current_ = this;
    timer_ = SetTimer(nullptr, 0, kTickMs, &DialogScript::Tick);
  }
  ~DialogScript() {
    if (timer_ != 0) KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // Every step has run.
  bool done() const { return next_ == steps_.size(); }
  // The step that never came about ("" when none).
  const std::string& failure() const { return failure_; }

 private:
  static constexpr UINT kTickMs = 20;
  // Far more ticks than any window needs to appear; only a broken window or
  // script runs out of them.
  static constexpr int kMaxTries = 1000;

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ != nullptr) current_->Run();
  }

  void Run() {
    if (running_ || done()) return;
    if (GetTickCount64() < holdUntil_) return;
    running_ = true;
    if (steps_[next_]()) {
      ++next_;
      tries_ = 0;
    } else if (++tries_ > kMaxTries) {
      failure_ = "step " + std::to_string(next_ + 1) + " of " + std::to_string(steps_.size()) + " never came about";
      next_ = steps_.size();
      for (HWND dialog : ThreadDialogs()) EndDialog(dialog, 0);
    }
    if (done()) {
      KillTimer(nullptr, timer_);
      timer_ = 0;
    }
    running_ = false;
  }

  static inline DialogScript* current_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int tries_ = 0;
  bool running_ = false;
  std::string failure_;
  ULONGLONG holdUntil_ = 0;
  UINT_PTR timer_ = 0;
};

}  // namespace vmtest
#endif
