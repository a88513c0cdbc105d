/*
 * Loads Pindle.dll from the current directory, looks up its installhook and unhook entries and
 * arms the hook for the given window. Each failure is written to the log file and a message box
 * with its string. Unload calls unhook only after a successful install, and the destructor runs
 * Unload.
 */
#include "app/hook_library_win32.h"

#include <string>

#include "language/string_table.h"
#include "support/log.h"

namespace vm {

namespace {

constexpr int kIdCannotLoad = 50021;  // "%s": the path
constexpr int kIdEntriesMissing = 50022;
constexpr int kIdInstallFailed = 50023;

template <class Entry>
Entry Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void ShowFailure(int id, const char* argument = "") {
  char text[600];
  FormatString(text, sizeof text, id, {argument});
  Log(0, LOG_TO_FILE | LOG_TO_MSGBOX, "%s", text);
}

}  // namespace

bool HookLibrary::Load(HWND window) {
  wchar_t folder[MAX_PATH] = {};
  DWORD n = GetCurrentDirectoryW(MAX_PATH, folder);
  // If the directory cannot be read or does not fit, folder is left empty and the path becomes
  // just \Pindle.dll.
  if (n == 0 || n >= MAX_PATH) folder[0] = L'\0';
  std::wstring path = std::wstring(folder) + L"\\Pindle.dll";
  library_.reset(LoadLibraryW(path.c_str()));
  if (!library_) {
    ShowFailure(kIdCannotLoad, win::Narrow(path).c_str());
    return false;
  }
  auto install = Lookup<Install>(library_.get(), "installhook");
  unhook_ = Lookup<Unhook>(library_.get(), "unhook");
  if (install == nullptr || unhook_ == nullptr) {
    ShowFailure(kIdEntriesMissing);
    unhook_ = nullptr;
    library_.reset();
    return false;
  }
  // A negative answer from installhook is a failure: the library stays loaded with unhook_ set but
  // armed_ false, so Unload skips unhook.
  if (install(window) < 0) {
    ShowFailure(kIdInstallFailed);
    return false;
  }
  armed_ = true;
  return true;
}

void HookLibrary::Unload() {
  if (armed_ && unhook_ != nullptr) unhook_();
  armed_ = false;
  unhook_ = nullptr;
  library_.reset();
}

}  // namespace vm
