// What the command bar shows, worked out apart from its window: the shortened
// detail line, the icon of each kind of completion, the notification icon's tip
// and the size the bar takes for a number of listed entries.
#pragma once

#include <cstdint>
#include <string>

namespace vm {

// The detail line of a completion: a text of 53 bytes or more as its first 20
// bytes, "... ..." and its last 26; a shorter one whole. Cuts never split a
// UTF-8 character (the cut moves back to the character's start).
std::string ShortenDetail(const char* detail);

// The icon resource of a completion's kind (a command or one of the kinds of
// the program index, files, folders, the working folder and no match); the
// default icon for every other kind.
int IconForKind(int32_t kind);

// The notification icon's tip: "%s\r\n" filled with the first line, then the
// second; the shell shows at most 63 characters, so the tip is cut there.
std::u16string TrayTip(const char* firstLine, const char* secondLine);

// The bar's geometry for count listed entries: the list shows them all up to
// five, and scrolls for more; with none it shows only the input field. The
// measures are pixels, taken from the window as made: where the combo box sits
// in the window (top and left), the height of its edit field, the distance from
// its top to its list's top, one entry's height, the list's frame, and the
// window's height (never gone below).
struct BarMeasures {
  int comboTop;
  int comboLeft;
  int editHeight;
  int listOffset;
  int itemHeight;
  int listFrame;
  int minHeight;
};
struct BarGeometry {
  int width;         // 430, or 800 for a wide list
  int windowHeight;  // never less than the minimum
  int listWidth;     // the window's width less the combo box's margin on both sides
  int listHeight;    // the combo box's: the edit field and the list under it
};
BarGeometry BarSize(int count, int32_t wide, const BarMeasures& m);

}  // namespace vm
