/*
 * Applies the user's light or dark choice to the bar window and answers its controls' colour
 * requests. Apply reads the setting, makes the two dark brushes, asks for rounded corners and
 * forces a full repaint. ColorFor then hands out those brushes for each WM_CTLCOLOR* message. The
 * brushes belong to the BarTheme: Release frees them whenever Apply runs again and on destruction.
 * Until Apply has chosen dark, ColorFor returns nullptr.
 */
#include "app/bar_theme_win32.h"

#include "app/bar_theme.h"

namespace vm {

namespace {

// DWMWA_WINDOW_CORNER_PREFERENCE and DWMWCP_ROUND of Windows 11's dwmapi.h.
constexpr DWORD kCornerPreference = 33;
constexpr DWORD kRoundCorners = 2;

void AskForRoundCorners(HWND bar) {
  // The library is loaded only from the system directory, and only for this one call.
  HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (dwm == nullptr) return;
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  auto set = reinterpret_cast<SetAttribute>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
  // Older systems refuse the attribute; nothing changes there.
  if (set != nullptr) set(bar, kCornerPreference, &kRoundCorners, sizeof kRoundCorners);
  FreeLibrary(dwm);
}

}  // namespace

// The destructor frees the brushes, so a BarTheme never outlives them.
BarTheme::~BarTheme() { Release(); }

void BarTheme::Release() {
  // Release can be called any number of times, because each brush is reset to nullptr once
  // deleted.
  if (background_ != nullptr) DeleteObject(background_);
  if (field_ != nullptr) DeleteObject(field_);
  background_ = nullptr;
  field_ = nullptr;
}

void BarTheme::Apply(HWND bar) {
  // Old brushes are freed first, so applying the theme again after a settings change does not leak
  // them.
  Release();
  dark_ = AppsUseDarkTheme();
  if (dark_) {
    const BarColors colors = DarkBarColors();
    background_ = CreateSolidBrush(colors.background);
    field_ = CreateSolidBrush(colors.field);
    // If either brush failed, both are dropped and the bar stays in the light theme.
    if (background_ == nullptr || field_ == nullptr) {
      Release();
      dark_ = false;  // painted as the system paints, rather than half dark
    }
  }
  AskForRoundCorners(bar);
  RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

HBRUSH BarTheme::ColorFor(UINT message, HDC dc) const {
  if (!dark_) return nullptr;
  const BarColors colors = DarkBarColors();
  // Edit fields and list boxes get the field colour, while the dialog and static lines get the
  // background colour.
  const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, colors.text);
  SetBkColor(dc, field ? colors.field : colors.background);
  return field ? field_ : background_;
}

}  // namespace vm
