// The system's message box and file dialogs on Windows, shown when no port is in
// place (the command bar's port shows the same dialogs owned by its window).
#include <windows.h>
// (windows.h first: the others build on its types)
#include <commdlg.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "support/ui_edge.h"
#include "support/win32_owners.h"

namespace vm {

#if defined(VM_AGENT_BUILD)
void SystemMessageBox(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }

// The web agent never asks for a file.
bool SystemChooseFile(const char*, const char*, const char*, std::string&) { return false; }
bool SystemChooseFolder(const char*, std::string&) { return false; }
#else
void SystemMessageBox(const char* text, const char* caption) {
  MessageBoxW(nullptr, win::Wide(text).c_str(), win::Wide(caption).c_str(), MB_OK);
}

bool SystemChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) {
  const std::wstring wideTitle = win::Wide(title);
  const std::wstring folder = win::Wide(startFolder);
  // One filter whose description is its pattern: "PATTERN\0PATTERN\0\0".
  std::wstring filters;
  if (filter != nullptr && *filter != '\0') {
    const std::wstring pattern = win::Wide(filter);
    filters = pattern + L'\0' + pattern + L'\0' + L'\0';
  }
  wchar_t chosen[MAX_PATH] = L"";
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = filters.empty() ? nullptr : filters.c_str();
  ofn.nFilterIndex = filters.empty() ? 0 : 1;
  ofn.lpstrFile = chosen;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = wideTitle.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST;
  // The dialog's library (and the common controls it brings) is loaded only
  // when a file is asked for: the resident bar would carry megabytes of it all
  // day for a dialog it shows now and then.
  win::UniqueModule library(LoadLibraryW(L"comdlg32.dll"));
  using GetOpenFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
  auto open = library ? reinterpret_cast<GetOpenFileNameFn>(
                            reinterpret_cast<void*>(GetProcAddress(library.get(), "GetOpenFileNameW")))
                      : nullptr;
  if (open == nullptr || !open(&ofn)) return false;  // cancelled, or a path too long for the buffer
  path = win::Narrow(chosen);
  return !path.empty();
}

namespace {
struct PidlFree {
  void operator()(ITEMIDLIST* pidl) const { CoTaskMemFree(pidl); }
};
}  // namespace

bool SystemChooseFolder(const char* title, std::string& path) {
  const std::wstring wideTitle = win::Wide(title);
  wchar_t display[MAX_PATH] = L"";
  BROWSEINFOW info = {};
  info.pidlRoot = nullptr;
  info.pszDisplayName = display;
  info.lpszTitle = wideTitle.c_str();
  info.ulFlags = BIF_EDITBOX;
  std::unique_ptr<ITEMIDLIST, PidlFree> chosen(SHBrowseForFolderW(&info));
  if (!chosen) return false;
  // A place that is no folder of the file system (the printers, the network's
  // root) has no path: nothing was chosen that a working folder could be.
  wchar_t folder[MAX_PATH] = L"";
  if (!SHGetPathFromIDListW(chosen.get(), folder)) return false;
  path = win::Narrow(folder);
  return !path.empty();
}
#endif

}  // namespace vm
