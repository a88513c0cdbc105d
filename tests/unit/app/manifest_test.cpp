// The application manifest each delivered program carries, read from the built
// programs as Windows reads it: resource 1 of type RT_MANIFEST.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include <string>

#include "common/test_env.h"

namespace {

// The manifest of program (beside the test programs), or "" when it has none.
std::string ManifestOf(const std::string& program) {
  const std::string path = vmtest::StandinPath(program);
  const std::wstring wide(path.begin(), path.end());
  HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return "";
  std::string text;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes != nullptr) text.assign(static_cast<const char*>(bytes), SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

TEST(ManifestTest, EachProgramCarriesItsManifest) {
  const char* const expected[] = {
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      ">true/pm</dpiAware>",
      ">PerMonitorV2, PerMonitor</dpiAwareness>",
      "level=\"asInvoker\"",
  };
  for (const char* program : {"Velmarin.exe", "vmcli.exe", "DuzoVuzadi.exe"}) {
    const std::string manifest = ManifestOf(program);
    ASSERT_FALSE(manifest.empty()) << program;
    const std::string name = std::string(program).substr(0, std::string(program).find('.'));
    EXPECT_NE(manifest.find("name=\"Tavik.Velmarin." + name + "\""), std::string::npos) << program;
    for (const char* part : expected) EXPECT_NE(manifest.find(part), std::string::npos) << program << ": " << part;
  }
  // The test programs, which link the bar's other resources, carry none.
  EXPECT_EQ(ManifestOf("app_tests.exe"), "");
}

}  // namespace

#endif
