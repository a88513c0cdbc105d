// Shell edge on Windows: ShellExecuteExW with UTF-8 converted at the call (the web
// agent's build passes its single-byte text to ShellExecuteExA), the system
// folder, and the console's code page for batch files.
#include <windows.h>
// (windows.h first: shellapi.h builds on its types)
#include <shellapi.h>

#include <string>

#include "support/shell_edge.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

// The process handle is wanted back. No error box: the caller tells the user.
constexpr ULONG kShellMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;

#if defined(VM_AGENT_BUILD)

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

#else

const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

#endif

class Win32Shell final : public ShellEdge {
 public:
  ShellOutcome Execute(const ShellRequest& request) override {
#if defined(VM_AGENT_BUILD)
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = kShellMask;
    info.hwnd = reinterpret_cast<HWND>(request.ownerWindow);
    info.lpVerb = OrNull(request.verb);
    info.lpFile = request.file.c_str();
    info.lpParameters = OrNull(request.parameters);
    info.lpDirectory = OrNull(request.directory);
    info.nShow = request.showCommand;
    BOOL ok = ShellExecuteExA(&info);
#else
    const std::wstring verb = win::Wide(request.verb);
    const std::wstring file = win::Wide(request.file);
    const std::wstring parameters = win::Wide(request.parameters);
    const std::wstring directory = win::Wide(request.directory);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = kShellMask;
    info.hwnd = reinterpret_cast<HWND>(request.ownerWindow);
    info.lpVerb = OrNull(verb);
    info.lpFile = file.c_str();
    info.lpParameters = OrNull(parameters);
    info.lpDirectory = OrNull(directory);
    info.nShow = request.showCommand;
    BOOL ok = ShellExecuteExW(&info);
#endif
    // Owned from the moment it exists, whatever the call reported.
    win::UniqueHandle process(info.hProcess);
    ShellOutcome outcome;
    outcome.succeeded = ok != FALSE;
    outcome.instance = reinterpret_cast<intptr_t>(info.hInstApp);
    if (process) outcome.process = ProcessHandle(*this, reinterpret_cast<uintptr_t>(process.release()));
    return outcome;
  }

  void CloseProcess(uintptr_t handle) override {
    win::UniqueHandle owned(reinterpret_cast<HANDLE>(handle));  // closed as it goes
  }

  bool SystemFolder(std::string& folder) override {
#if defined(VM_AGENT_BUILD)
    char buffer[MAX_PATH];
    UINT n = GetSystemDirectoryA(buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    folder.assign(buffer, n);
#else
    wchar_t buffer[MAX_PATH];
    UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    folder = win::Narrow(buffer, n);
#endif
    return true;
  }

  bool ToConsoleText(const std::string& text, std::string& console) override {
#if defined(VM_AGENT_BUILD)
    console = text;  // the agent's text is written as it is
    return true;
#else
    console.clear();
    const std::wstring wide = win::Wide(text);
    if (wide.empty()) return true;
    const int units = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    int size =
        WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.c_str(), units, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return false;
    console.assign(static_cast<size_t>(size), '\0');
    size = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.c_str(), units, console.data(), size, nullptr,
                               &usedDefault);
    if (size <= 0 || usedDefault) {
      console.clear();
      return false;
    }
    console.resize(static_cast<size_t>(size));
    return true;
#endif
  }
};

}  // namespace

ShellEdge& ShellEdge::Default() {
  static Win32Shell shell;
  return shell;
}

}  // namespace vm
