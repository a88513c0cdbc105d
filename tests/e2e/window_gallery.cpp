// window_gallery: opens one of the main program's small windows on its own, with
// the installed user-interface strings, for the end-to-end test to look at and
// photograph when no command of the shipped data opens it yet.
//   window_gallery result TEXT     the result window showing TEXT
//   window_gallery about           the about box
#include <windows.h>

#include <string>

#include "app/other_windows_win32.h"
#include "app/program_parts.h"
#include "language/string_table.h"
#include "support/data_locations.h"
#include "support/win32_owners.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  vm::ProgramParts parts;
  char path[vm::kMaxPath];
  if (vm::GenerateAllUserDirFname("\\lang.xml", path) != 1 || vm::LoadStrings(path) != 1) return 1;
  std::wstring what = argv[1];
  if (what == L"result" && argc >= 3) {
    // "\n" on the command line stands for a line feed.
    const std::string typed = vm::win::Narrow(argv[2]);
    std::string text;
    for (size_t i = 0; i < typed.size(); ++i) {
      if (typed[i] == '\\' && i + 1 < typed.size() && typed[i + 1] == 'n') {
        text += '\n';
        ++i;
      } else {
        text += typed[i];
      }
    }
    return vm::ShowResultWindow(nullptr, text.c_str());
  }
  if (what == L"about") {
    vm::ShowAbout(nullptr);
    return 0;
  }
  return 2;
}
