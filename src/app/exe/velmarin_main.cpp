// Velmarin.exe: one instance per session. A second start hands over to the
// running bar and ends; the first makes the bar, whose creation starts the
// logic, and runs the message loop until Exit.
#include <windows.h>

#include "app/command_bar_win32.h"
#include "app/program_parts.h"
#include "app/startup.h"
#include "app/window_ui_win32.h"
#include "support/seam.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (HWND running = FindWindowW(L"#32770", vm::kBarTitle)) {
    PostMessageW(running, vm::kSecondStart, 0, 0);
    return 0;
  }
  vm::WindowUi ui;
  vm::ScopedSeam<vm::UiPort> useWindows(ui);
  vm::ProgramParts parts;
  // The Start menu is listed while the bar's window is made.
  std::unique_ptr<vm::ProgramListingPrefetch> listing = vm::PrefetchProgramListings();
  if (vm::CreateCommandBar(instance) == nullptr) return 1;  // the start-up failed (see the log)
  listing.reset();
  return vm::RunMessageLoop();
}
