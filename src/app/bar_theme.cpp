#include "app/bar_theme.h"

#include "support/registry_edge.h"
#include "support/seam.h"

namespace vm {

bool AppsUseDarkTheme() {
  uint32_t light = 1;
  const RegStatus s =
      Seam<RegistryEdge>::Get().QueryDword(RegRoot::CurrentUser, kPersonalizeKey, kAppsUseLightTheme, light);
  return s.ok() && light == 0;
}

BarColors DarkBarColors() {
  // Windows' own dark surfaces: a near-black window, a slightly lighter field.
  return BarColors{0x00202020, 0x002B2B2B, 0x00F0F0F0};
}

}  // namespace vm
