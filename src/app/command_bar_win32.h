// The command bar: the program's one visible window, a modeless dialog made
// from template 129 that the summon keys show and Escape hides. It carries the
// notification-area icon and its menu, and is the owner of every other window.
// The logic reaches it only through posted requests (kUiRequest).
#pragma once

#if !defined(_WIN32)
#error "command_bar_win32.h belongs to the Windows build only"
#endif

#include <windows.h>

namespace vm {

// The bar's messages. Their numbers are fixed: the hook library, the web agent,
// a second start and the message loop send them.
inline constexpr UINT kUiRequest = 0x8001;      // kind, UTF-8 text that outlives the call
inline constexpr UINT kTrayEvent = 0x8003;      // mouse event in the second parameter
inline constexpr UINT kHideAtStart = 0x8004;    // hide and disable the window
inline constexpr UINT kTabPressed = 0x8005;     // the loop saw Tab in the bar
inline constexpr UINT kRunQueued = 0x8006;      // work queued for the message loop
inline constexpr UINT kCaretToEnd = 0x8007;     // after the combo box has set its text
inline constexpr UINT kSecondStart = 0x8159;    // another start found this one
inline constexpr wchar_t kRestoreMessage[] = L"VelmarinRestoreMsg";
inline constexpr wchar_t kBarTitle[] = L"Velmarin";  // a second start looks for it

// Makes the bar (its creation runs the start-up of the logic). nullptr when the
// start-up failed; the window is then gone before it was ever shown.
HWND CreateCommandBar(HINSTANCE instance);

// The bar, or nullptr before it exists and after it is destroyed.
HWND CommandBar();

// The summon: shows the bar at the left of the screen, empty, and focuses its
// input 100 ms later.
void ShowBar(HWND bar);

// The message loop of the program: Tab in the bar completes instead of moving
// the focus; the dialog manager sees every other message first. Returns the
// quit message's code.
int RunMessageLoop();

// One turn of that loop for each message waiting, then returns: for waits that
// must keep the bar alive. False when the quit message was taken (it is posted
// again for the outer loop).
bool PumpMessages();

}  // namespace vm
