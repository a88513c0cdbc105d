// Light and dark: the bar follows the app theme the user chose in Windows'
// colour settings (the per-user "AppsUseLightTheme", 0 for dark; light when
// the value is missing, as on systems before the dark theme).
#pragma once

#include <cstdint>

namespace vm {

inline constexpr char kPersonalizeKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr char kAppsUseLightTheme[] = "AppsUseLightTheme";
// The setting's name in the WM_SETTINGCHANGE that tells windows it changed.
inline constexpr char16_t kThemeChangedSetting[] = u"ImmersiveColorSet";

// True when the user's apps are to be dark.
bool AppsUseDarkTheme();

// The bar's colours (0x00BBGGRR, as Windows takes them).
struct BarColors {
  uint32_t background;  // the bar and its read-only lines
  uint32_t field;       // the input and the list
  uint32_t text;
};
// The dark theme's colours; the light theme keeps the system's.
BarColors DarkBarColors();

}  // namespace vm
