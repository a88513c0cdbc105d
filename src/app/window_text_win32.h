// What every window of the main program does to itself on opening: take its
// texts from the user-interface strings, and (all but the about box) become
// semi-transparent like the bar.
#pragma once

#if !defined(_WIN32)
#error "window_text_win32.h belongs to the Windows build only"
#endif

#include <windows.h>

namespace vm {

// The dialog's title takes the string whose id is its template's number, each
// child control the string of its own id, when such a string exists.
void TranslateWindow(HWND dialog, int templateId);

// The pop-up's title takes the string titleId, each item the string of its
// command id, when such a string exists. popupOwner is the menu bar that holds
// the pop-up as its first item (its title lives there).
void TranslateMenu(HMENU popupOwner, int titleId);

// Layered at 90 percent opacity, through SetLayeredWindowAttributes looked up
// at run time; without it the window stays opaque.
void MakeTranslucent(HWND window);

}  // namespace vm
