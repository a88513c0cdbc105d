// The shell edge: asking the Windows shell to open a file with a verb, and the two
// facts a batch file needs from the system, its system folder (where cmd.exe
// lives) and the console's code page (what cmd.exe reads a batch file in).
// Windows uses ShellExecuteExW (the web agent's build ShellExecuteExA); the native
// build has no shell, so its stand-in refuses every start. Texts are UTF-8 in the
// main program and single-byte in the web agent's build.
//
// A started process comes back as a ProcessHandle, which closes it through the
// edge that opened it: no caller can forget the handle, and a test's stand-in
// sees every close.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vm {

// The shell's show commands the program uses.
inline constexpr int kShowHidden = 0;  // SW_HIDE
inline constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

// The shell's instance results at or below 32 are errors; these two matter here.
inline constexpr intptr_t kShellFileNotFound = 2;  // SE_ERR_FNF
inline constexpr intptr_t kShellAccessDenied = 5;  // SE_ERR_ACCESSDENIED
inline constexpr intptr_t kShellLastError = 32;

class ShellEdge;

// Owns one process handle handed out by a ShellEdge. Empty when the shell gave
// none. Move-only; the handle is closed exactly once, when the owner lets go.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  ProcessHandle(ShellEdge& edge, uintptr_t handle) : edge_(&edge), handle_(handle) {}
  ~ProcessHandle() { reset(); }
  ProcessHandle(ProcessHandle&& other) noexcept
      : edge_(std::exchange(other.edge_, nullptr)), handle_(std::exchange(other.handle_, 0)) {}
  ProcessHandle& operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
      reset();
      edge_ = std::exchange(other.edge_, nullptr);
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;

  explicit operator bool() const { return handle_ != 0; }
  // The raw value, for waiting on the process; it stays owned here.
  uintptr_t get() const { return handle_; }
  inline void reset();

 private:
  ShellEdge* edge_ = nullptr;
  uintptr_t handle_ = 0;
};

// One request to the shell. An empty verb, parameters or directory is left out
// of the call, so the shell uses its own default.
struct ShellRequest {
  uintptr_t ownerWindow = 0;
  std::string verb;
  std::string file;
  std::string parameters;
  std::string directory;
  int showCommand = kShowNormal;
};

// What the shell answered: whether the call reported success, its instance result
// (above 32 for success, else an error such as kShellAccessDenied), and the new
// process's handle when it gave one.
struct ShellOutcome {
  bool succeeded = false;
  intptr_t instance = 0;
  ProcessHandle process;
};

class ShellEdge {
 public:
  virtual ~ShellEdge() = default;

  // Asks the shell to open request.file, wanting the new process's handle back
  // and showing no error box of its own: the caller decides what to tell the user.
  virtual ShellOutcome Execute(const ShellRequest& request) = 0;
  // Closes a handle that Execute gave out; only ProcessHandle calls it.
  virtual void CloseProcess(uintptr_t handle) = 0;

  // The Windows system folder. False when the system does not say.
  virtual bool SystemFolder(std::string& folder) = 0;
  // text in the console's code page, the one cmd.exe reads a batch file in (the
  // main program converts UTF-8 through UTF-16). False when a character has no
  // exact form there: a path with a stand-in character would name another file.
  virtual bool ToConsoleText(const std::string& text, std::string& console) = 0;

  // The system's shell; the native build's stand-in that starts nothing.
  static ShellEdge& Default();
};

inline void ProcessHandle::reset() {
  if (handle_ != 0 && edge_ != nullptr) edge_->CloseProcess(handle_);
  edge_ = nullptr;
  handle_ = 0;
}

}  // namespace vm
