// The shell executor: starts programs, opens documents, shortcuts and folders,
// runs console programs and typed command lines in a command window that stays
// open, and runs the file command (the open-file dialog, or for "cd" the folder
// browser). Every start goes through the shell, most through a batch file.
#pragma once

#include <cstdint>
#include <string>

#include "execution/executor.h"
#include "execution/is_console.h"

namespace vm {

// The settings key ("WorkingDirs" section) of the folder the file dialog starts in.
inline constexpr const char kOpenFolderKey[] = "Open";

class CShellExec : public CBaseExec {
 public:
  // Reads the open folder from the settings (the documents folder for "empty"). 1.
  int32_t Init() override;
  // Writes the open folder back. 1.
  int32_t Uninit() override;
  // 1; -1 when a batch file cannot be written, the file dialog is cancelled, or
  // the chosen file cannot be started.
  int32_t Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) override;

  // The folder the file dialog starts in (UTF-8).
  const std::string& OpenFolder() const { return openFolder_; }

 private:
  // The file command: 0 when a file was chosen and target now points at the
  // built-in shell template holding its path; otherwise the command's result.
  int32_t FileCommand(CmdTemplate& tmpl, ParseSession& parse, ExecResult& result, CmdTemplate*& target);
  int32_t BrowseForFolder(ExecResult& result);
  int32_t ChooseFileToOpen(ParseSession& parse, ExecResult& result, CmdTemplate*& target);

  std::string openFolder_;
};

}  // namespace vm
