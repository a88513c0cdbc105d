// Keeps the machine's own program folders out of a test's program index: the
// shell folders are blanked for the test's lifetime, and the Windows folder, the
// system folder and "%path%" are what the test gives (nothing by default).
#pragma once

#include <deque>
#include <string>

#include "common/test_env.h"
#include "language/program_index.h"
#include "support/seam.h"

namespace vmtest {

inline constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class NoSystemFolders final : public vm::IndexSystemFolders {
 public:
  bool WindowsFolder(std::string& folder) override { return Give(windows, folder); }
  bool SystemFolder(std::string&) override { return false; }
  bool PathVariable(std::string& path) override { return Give(pathVariable, path); }
  std::string windows;
  std::string pathVariable;

 private:
  static bool Give(const std::string& value, std::string& out) {
    out = value;
    return !value.empty();
  }
};

class OwnIndexFolders {
 public:
  OwnIndexFolders() {
    for (const char* name : {"Desktop", "Common Desktop", "Programs", "Common Programs", "Recent"}) {
      blank_.emplace_back(vm::RegRoot::CurrentUser, kShellFolders, name, "");
      DeleteRegValue(vm::RegRoot::CurrentUser, kShellFolders, name);
    }
  }
  NoSystemFolders system;

 private:
  std::deque<ScopedRegValue> blank_;
  vm::ScopedSeam<vm::IndexSystemFolders> use_{system};
};

}  // namespace vmtest
