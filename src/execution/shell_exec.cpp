// How a target starts, by the first rule that applies:
//   a typed command line (CM_CMD_SHELL)    its first word in a "/K" batch, shown
//   ".com", or a console executable        a "/K" batch with the first argument, shown
//   ".bat"                                 opened itself, the first argument its parameters
//   anything else                          a "/C" batch, hidden: the target with the first
//                                          argument, or "explorer" with the target for a
//                                          folder or for what has no attributes at all
// Console programs get a window that stays open so that their output can be read;
// everything else runs through a hidden interpreter, which ends at once. The
// extensions are looked for anywhere in the target, in any letter case, so a
// folder named "my.exe.files" makes its documents count as executables: they are
// then read by IsConsole, found to be no program, and started as documents that
// the shell history does not record.
#include "execution/shell_exec.h"

#include <cstdio>
#include <string>

#include "execution/target_kind_edge.h"
#include "execution/working_dirs.h"
#include "language/command_history.h"
#include "language/parser.h"
#include "language/program_index.h"
#include "language/program_matcher.h"
#include "language/string_table.h"
#include "support/ascii.h"
#include "support/batch_launcher.h"
#include "support/clock.h"
#include "support/data_locations.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

namespace {

constexpr int kIdCouldNotRun = 50012;     // "%s": the sentence
constexpr int kIdNoConsoleBatch = 50032;  // "%s": the batch file's path
constexpr int kIdNoBatch = 50033;         // "%s": the batch file's path
constexpr int kIdNothingDone = 50062;
constexpr int kIdWorkingFolder = 50063;
constexpr int kIdChooseTitle = 50090;
constexpr size_t kFolderLineSize = 200;  // the working-folder line, terminator included
constexpr size_t kChosenPathSize = 200;  // a chosen file's path in the shell template

// The working-folder line the file dialog posts itself: the bar reads it after
// the command has returned, so it lives as long as the process.
char g_folderLine[kFolderLineSize] = "";
const ProcessStateReset kReset([] { g_folderLine[0] = '\0'; });

// text cut to fit capacity bytes with the terminator, never inside a character.
void CopyWhole(char* out, size_t capacity, const std::string& text) {
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  CopyBoundedN(out, capacity, text.data(), n);
}

// "Working folder: (C:\Work)" into out.
void WorkingFolderLine(char* out, size_t capacity, const std::string& folder) {
  CopyWhole(out, capacity, std::string(GetStringOrEmpty(kIdWorkingFolder)) + ": (" + folder + ")");
}

// A batch file that could not be written: the user is told, with its path.
int32_t BatchFailed(int id, const char* batch) {
  char text[kResultTextSize];
  FormatString(text, sizeof text, id, {batch});
  Log(0, LOG_FILE_AND_DEBUGGER | LOG_TO_MSGBOX, "%s", text);
  return -1;
}

bool Holds(const char* target, const char* extension) { return FindNoCase(target, extension) != nullptr; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int32_t CShellExec::Init() {
  try {
    ReadWorkingDirsKey(kOpenFolderKey, openFolder_);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CShellExec::Init:: Unknown Exception\n");
    openFolder_.clear();
  }
  return 1;
}

int32_t CShellExec::Uninit() {
  try {
    WriteWorkingDirsKey(kOpenFolderKey, openFolder_);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CShellExec::Uninit:: Unknown Exception\n");
  }
  return 1;
}

int32_t CShellExec::Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) {
  const bool fileCommand = command.CommandType == CM_FILEOPEN;
  CmdTemplate* chosen = &tmpl;
  if (fileCommand) {
    const int32_t r = FileCommand(tmpl, parse, result, chosen);
    if (r != 0) return r;
  }
  const char* target = chosen->text;
  // The file command's first argument is its dialog's filter, nothing the
  // chosen file should be given.
  const char* firstArgument = fileCommand ? "" : parse.args[0].text;

  char batch[kMaxPath] = "";
  ProcessHandle process;
  if (command.CommandType == CM_CMD_SHELL) {
    // The program is the sentence's whole first word, however long: a cut name
    // would start some other program (CreateBat refuses what is too long).
    const char* start = parse.text;
    while (IsBlank(*start)) ++start;
    const char* end = start;
    while (*end != '\0' && *end != ' ') ++end;
    const std::string program(start, end);
    const char* arguments = *end == ' ' ? parse.args[0].text : "";
    if (CreateBat(batch, program.c_str(), arguments, kBatchKeepWindow) != 1) return BatchFailed(kIdNoBatch, batch);
    process = OpenWithShell(0, "open", batch, nullptr, nullptr, kShowNormal);
  } else {
    const bool executable = Holds(target, ".exe");
    const bool console = executable && IsConsole(target) == 1;
    if ((executable || Holds(target, ".lnk") || Holds(target, ".bat") || Holds(target, ".com")) && !fileCommand) {
      // What the user starts is counted: the matcher lists it earlier next time.
      AddShellHistory(target, target, static_cast<int64_t>(Seam<Clock>::Get().Now()), true);
      NoteProgramStarted(target);
    }
    if (console || Holds(target, ".com")) {
      if (CreateBat(batch, target, firstArgument, kBatchKeepWindow) != 1) return BatchFailed(kIdNoConsoleBatch, batch);
      process = OpenWithShell(0, "open", batch, nullptr, nullptr, kShowNormal);
    } else if (Holds(target, ".bat")) {
      process = OpenWithShell(0, "open", target, firstArgument, nullptr, kShowNormal);
    } else {
      if (!executable && !Holds(target, ".lnk") && !fileCommand) {
        AddShellHistory(parse.text, target, static_cast<int64_t>(Seam<Clock>::Get().Now()), true);
      }
      const int made = ReadTargetKind(target) == TargetKind::Other
                           ? CreateBat(batch, target, firstArgument, kBatchEndWindow)
                           : CreateBat(batch, "explorer", target, kBatchEndWindow);
      if (made != 1) return BatchFailed(kIdNoBatch, batch);
      process = OpenWithShell(0, "open", batch, nullptr, nullptr, kShowHidden);
    }
  }

  if (process) {
    SetResult(result, RES_HIDE_BAR, "");
    process.reset();
  } else {
    char text[kResultTextSize];
    FormatString(text, sizeof text, kIdCouldNotRun, {parse.text});
    SetResult(result, RES_RESULT_LINE, text);
  }
  return 1;
}

int32_t CShellExec::FileCommand(CmdTemplate& tmpl, ParseSession& parse, ExecResult& result, CmdTemplate*& target) {
  if (EqualsNoCase(tmpl.text, "cd")) return BrowseForFolder(result);
  return ChooseFileToOpen(parse, result, target);
}

int32_t CShellExec::BrowseForFolder(ExecResult& result) {
  std::string folder;
  if (!ChooseFolder(GetStringOrEmpty(kIdChooseTitle), folder)) {
    SetResult(result, RES_HIDE_BAR, GetStringOrEmpty(kIdNothingDone));
    return 1;
  }
  printf("Selected Folder: %s\n", folder.c_str());
  fflush(stdout);
  openFolder_ = folder;
  AddHistory(("cd " + folder).c_str());
  ChangeWorkingDir(openFolder_.c_str());
  char line[kFolderLineSize];
  WorkingFolderLine(line, sizeof line, folder);
  SetResult(result, RES_RESULT_LINE, line);
  return 1;
}

int32_t CShellExec::ChooseFileToOpen(ParseSession& parse, ExecResult& result, CmdTemplate*& target) {
  const ArgValue& first = parse.args[0];
  std::string chosen;
  if (!ChooseFile(GetStringOrEmpty(kIdChooseTitle), openFolder_.c_str(), first.filled != 0 ? first.text : "", chosen)) {
    SetResult(result, RES_HIDE_BAR, GetStringOrEmpty(kIdNothingDone));
    return -1;
  }

  if (ReadTargetKind(chosen.c_str()) == TargetKind::Folder) {
    // A folder becomes the working folder itself (not the one it lies in).
    openFolder_ = chosen;
    AddHistory(("cd " + chosen).c_str());
    ChangeWorkingDir(openFolder_.c_str());
    WorkingFolderLine(g_folderLine, sizeof g_folderLine, chosen);
    PostUiRequest(g_folderLine, RES_RESULT_LINE);
    PostUiRequest("", RES_INPUT_LINE);
    return 1;
  }

  // Drive and folder (with the backslash that ends it), then name and extension.
  size_t split = chosen.find_last_of("\\/");
  if (split == std::string::npos) {
    split = chosen.size() >= 2 && chosen[1] == ':' ? 2 : 0;
  } else {
    ++split;
  }
  const std::string name = chosen.substr(split);
  openFolder_ = chosen.substr(0, split);
  AddHistory(("cd " + openFolder_).c_str());
  AddHistory(name.c_str());

  // A cut path would name another file, or none.
  if (chosen.size() >= kChosenPathSize) {
    char text[kResultTextSize];
    FormatString(text, sizeof text, kIdCouldNotRun, {chosen.c_str()});
    SetResult(result, RES_RESULT_LINE, text);
    return -1;
  }
  target = BuiltInTemplateRecord(BUILTIN_SHELL);
  CopyBounded(target->text, sizeof target->text, chosen.c_str());
  AddShellHistory(name.c_str(), chosen.c_str(), static_cast<int64_t>(Seam<Clock>::Get().Now()), true);
  return 0;
}

}  // namespace vm
