// The summon keys' hook library, Pindle.dll, loaded from the current folder
// once the bar exists. Every failure is told to the user once and leaves the
// program running: the bar still opens from the notification-area icon.
#pragma once

#if !defined(_WIN32)
#error "hook_library_win32.h belongs to the Windows build only"
#endif

#include <windows.h>

#include "support/win32_owners.h"

namespace vm {

class HookLibrary {
 public:
  // Loads the library and arms the hook for window. False after a failure
  // (shown with its string).
  bool Load(HWND window);
  // Disarms the hook (when armed) and unloads the library.
  void Unload();
  ~HookLibrary() { Unload(); }

 private:
  using Install = int(__cdecl*)(HWND);
  using Unhook = int(__cdecl*)();
  win::UniqueModule library_;
  Unhook unhook_ = nullptr;
  bool armed_ = false;
};

}  // namespace vm
