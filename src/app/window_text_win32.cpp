/*
 * Puts the user-interface strings into a dialog's title and child controls, and into a menu
 * pop-up's title and items. Each text is looked up by its template, resource or command id, and
 * left as it is when UiString has none. MakeTranslucent makes a window layered at a fixed opacity,
 * and does nothing where the system lacks the call.
 */
#include "app/window_text_win32.h"

#include <string>

#include "support/ui.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

// 90 percent of 255, rounded down by integer division: 22950 / 100 gives 229.
constexpr BYTE kOpacity = 90 * 255 / 100;  // 229

BOOL CALLBACK TranslateChild(HWND child, LPARAM) {
  const int id = GetDlgCtrlID(child);
  if (id > 0) {
    if (const char* text = UiString(id)) SetWindowTextW(child, win::Wide(text).c_str());
  }
  return TRUE;
}

}  // namespace

void TranslateWindow(HWND dialog, int templateId) {
  if (const char* title = UiString(templateId)) SetWindowTextW(dialog, win::Wide(title).c_str());
  // Only the dialog's own controls: a combo box's edit and list are children of
  // the combo box, with ids of their own that are no resource ids.
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    TranslateChild(child, 0);
  }
}

void TranslateMenu(HMENU popupOwner, int titleId) {
  if (const char* title = UiString(titleId)) {
    // ModifyMenuW with MF_POPUP replaces item 0 of the bar as a whole, so the same sub-menu handle
    // is passed back in along with the new title.
    ModifyMenuW(popupOwner, 0, MF_BYPOSITION | MF_STRING | MF_POPUP,
                reinterpret_cast<UINT_PTR>(GetSubMenu(popupOwner, 0)), win::Wide(title).c_str());
  }
  HMENU popup = GetSubMenu(popupOwner, 0);
  const int count = GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    const UINT id = GetMenuItemID(popup, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separator or sub-menu
    if (const char* text = UiString(static_cast<int>(id))) {
      ModifyMenuW(popup, i, MF_BYPOSITION | MF_STRING, id, win::Wide(text).c_str());
    }
  }
}

void MakeTranslucent(HWND window) {
  using SetLayered = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto setLayered =
      user32 != nullptr
          ? reinterpret_cast<SetLayered>(reinterpret_cast<void*>(GetProcAddress(user32, "SetLayeredWindowAttributes")))
          : nullptr;
  // Without SetLayeredWindowAttributes the extended style is left unchanged, so the window never
  // becomes layered with no alpha set.
  if (setLayered == nullptr) return;
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  setLayered(window, 0, kOpacity, LWA_ALPHA);
}

}  // namespace vm
