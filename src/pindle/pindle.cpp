// Pindle.dll: the summon keys of the command bar. installhook(window) arms a
// low-level keyboard hook on the calling thread (which must run a message loop,
// as the bar's does); when the user presses Alt+Space the hook posts the
// registered message "VelmarinRestoreMsg" to the window, with a running event
// number as the first parameter and 0 as the second (0 means "summon"). The key
// press is swallowed, so the focused window does not open its system menu too.
// unhook() disarms the hook.
//
// Alt+Space is what the launchers users know (PowerToys Run, Flow Launcher,
// Wox) answer to. The modifiers are tracked from the hook's own key events,
// which also see keys that other programs inject (remote desktops, automation,
// the tests).
#include <windows.h>

namespace {

HHOOK g_hook = nullptr;
HWND g_window = nullptr;
UINT g_restoreMessage = 0;
LONG g_events = 0;
bool g_alt = false;
bool g_ctrl = false;
bool g_win = false;
bool g_shift = false;
bool g_swallowSpaceUp = false;

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// Notes a modifier's state; true when vk is one.
bool TrackModifier(DWORD vk, bool down) {
  switch (vk) {
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      g_alt = down;
      return true;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      g_ctrl = down;
      return true;
    case VK_LWIN:
    case VK_RWIN:
      g_win = down;
      return true;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      g_shift = down;
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION) {
    const KBDLLHOOKSTRUCT* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (!TrackModifier(key->vkCode, down) && key->vkCode == VK_SPACE) {
      if (down && g_alt && !g_ctrl && !g_win && !g_shift && g_window != nullptr) {
        PostMessageW(g_window, g_restoreMessage, static_cast<WPARAM>(InterlockedIncrement(&g_events)), 0);
        g_swallowSpaceUp = true;
        return 1;
      }
      if (!down && g_swallowSpaceUp) {
        g_swallowSpaceUp = false;
        return 1;
      }
    }
  }
  return CallNextHookEx(g_hook, code, message, data);
}

}  // namespace

// 1 when the hook is armed for window; -1 when window is no window or the
// system refuses the hook. A second call moves the hook to the new window.
extern "C" __declspec(dllexport) int installhook(HWND window) {
  if (window == nullptr || !IsWindow(window)) return -1;
  if (g_restoreMessage == 0) g_restoreMessage = RegisterWindowMessageW(L"VelmarinRestoreMsg");
  if (g_restoreMessage == 0) return -1;
  g_window = window;
  if (g_hook == nullptr) {
    g_alt = g_ctrl = g_win = g_shift = g_swallowSpaceUp = false;
    g_hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, ThisModule(), 0);
    if (g_hook == nullptr) {
      g_window = nullptr;
      return -1;
    }
  }
  return 1;
}

// Disarms the hook; 1. Nothing is posted afterwards.
extern "C" __declspec(dllexport) int unhook() {
  if (g_hook != nullptr) UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  g_window = nullptr;
  return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // A library unloaded while armed must not leave the system calling into it.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) unhook();
  return TRUE;
}
