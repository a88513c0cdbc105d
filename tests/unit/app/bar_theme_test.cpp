// Which theme the bar takes from the user's colour settings.
#include "app/bar_theme.h"

#include <gtest/gtest.h>

#include "common/test_env.h"
#include "support/registry_edge.h"
#include "support/seam.h"

namespace {

TEST(BarThemeTest, DarkOnlyWhenAppsAreSetToDark) {
  // Whatever the machine's own choice, it comes back afterwards.
  vmtest::ScopedRegValue keep(vm::RegRoot::CurrentUser, vm::kPersonalizeKey, vm::kAppsUseLightTheme, "");
  vm::RegistryEdge& registry = vm::Seam<vm::RegistryEdge>::Get();
  vmtest::DeleteRegValue(vm::RegRoot::CurrentUser, vm::kPersonalizeKey, vm::kAppsUseLightTheme);
  EXPECT_FALSE(vm::AppsUseDarkTheme());  // no choice made: light, as before the dark theme
  ASSERT_TRUE(registry.SetDword(vm::RegRoot::CurrentUser, vm::kPersonalizeKey, vm::kAppsUseLightTheme, 0).ok());
  EXPECT_TRUE(vm::AppsUseDarkTheme());
  ASSERT_TRUE(registry.SetDword(vm::RegRoot::CurrentUser, vm::kPersonalizeKey, vm::kAppsUseLightTheme, 1).ok());
  EXPECT_FALSE(vm::AppsUseDarkTheme());
  vmtest::DeleteRegValue(vm::RegRoot::CurrentUser, vm::kPersonalizeKey, vm::kAppsUseLightTheme);
  // Light text on a dark ground.
  const vm::BarColors dark = vm::DarkBarColors();
  EXPECT_LT(dark.background & 0xFF, 0x40u);
  EXPECT_GT(dark.text & 0xFF, 0xC0u);
}

}  // namespace
