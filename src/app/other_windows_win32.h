// The small modal windows the logic opens while it works on a command, and the
// two the notification-area menu opens. Each is owned by the command bar
// (owner; nullptr for none), translated from the user-interface strings on
// opening, and all but the about box are semi-transparent. Texts are UTF-8.
#pragma once

#if !defined(_WIN32)
#error "other_windows_win32.h belongs to the Windows build only"
#endif

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vm {

// The configuration window: the settings record edited in a working copy, saved
// on OK when it changed. At most one at a time: a call while it is open brings
// the open one back (minimising hides it) and returns 0 at once. 1 when closed
// with OK, else 0.
int ConfigurationWindow(HWND owner);

// Lets the user pick one of entries (each shown up to 199 characters) under
// title: its index, by Enter or a double click; Enter before a choice does
// nothing. -1 when cancelled, by Escape or by closing the window (a closed
// window must not pick the first entry).
int UserSelectDlg(HWND owner, const std::vector<std::string>& entries, const char* title);

// A line of text (up to 199 characters) under title. 1 with the text in out, -1
// when cancelled, 0 when closed by the system. A validator, when given, sees
// each confirmed text; a positive answer keeps the window open with the text
// as typed.
int AskTextWindow(HWND owner, std::string& out, const char* title,
                  const std::function<int(const char* text, HWND window)>& validator);

// The result window with text (up to 2047 characters, kept until the next
// result; its line feeds shown as line breaks). 0 when closed by "Close" or
// Escape, 1 by Enter or by the system's close.
int ShowResultWindow(HWND owner, const char* text);

// The about box of this program's file; at most one at a time.
void ShowAbout(HWND owner);
// The same for another program file (a file without a version resource keeps
// the version label as it is).
void ShowAbout(HWND owner, const wchar_t* programFile);

// The "ProductVersion" of a file's version resource, in the language and code
// page of the first entry of its translation table; up to 259 characters. False
// when the file has no such resource or value.
bool ReadProductVersion(const wchar_t* programFile, std::wstring& version);

}  // namespace vm
