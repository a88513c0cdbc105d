// HandleUserInput hands a sentence to a short list of recognisers, in order:
// a script's name, the parser, a path that exists, a folder command ("cd ..."),
// an arithmetic expression, a web address, and last a program's name typed in
// part (the program the completion list shows first); the first that takes it
// decides. What none of them takes is reported as unrecognised. A drive letter ("D:")
// changes the drive before any of them. One sentence is handled at a time
// (sentence_queue.h).
#include "execution/input_handler.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "arguments/verifiers.h"
#include "execution/calculator.h"
#include "execution/completion.h"
#include "execution/data_loader.h"
#include "execution/executor.h"
#include "execution/script_files.h"
#include "execution/sentence_queue.h"
#include "execution/working_dirs.h"
#include "language/catalogue.h"
#include "language/command_history.h"
#include "language/parser.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "language/usage_stats.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

ExecResult g_ExecResult;

namespace {

constexpr int kIdWorking = 50045;
constexpr int kIdNothingMatched = 50062;
constexpr int kIdNoMatchDetail = 50089;
constexpr int kIdReportQuestion = 50059;
constexpr int kIdReportQuestion2 = 50060;
constexpr int kIdWorkingFolder = 50063;
char g_sentence[kSentenceMax];
// The result line of a folder change; the bar reads it after this returns.
char g_folderLine[kResultTextSize];
ListSlot g_folderList[100];

const ProcessStateReset kReset([] {
  g_ExecResult = ExecResult{};
  g_sentence[0] = '\0';
});

void HandleOne(const char16_t* text, CompletionResult* preview, int depth);

}  // namespace

int LoadLanguageData(int flags) {
  if (DataLoader* loader = Seam<DataLoader>::Current()) return loader->LoadData(flags);
  Log(1, LOG_FILE_AND_DEBUGGER, "LoadLanguageData: no data loader\n");
  return -1;
}

void RebuildLanguageData() { LoadLanguageData(LOAD_LEXICON | LOAD_CATALOGUE | LOAD_USER_FOLDER); }

void ReportUnmatched(const char* sentence) {
  switch (g_Settings.ReportParserError) {
    case 0:
      return;
    case 1: {
      std::string question =
          std::string(GetStringOrEmpty(kIdReportQuestion)) + "\r\n" + GetStringOrEmpty(kIdReportQuestion2);
      int answer = AskYesNoCancel(question.c_str());
      if (answer == ANSWER_CANCEL) return;  // asked again next time
      g_Settings.ReportParserError = answer == ANSWER_YES ? 2 : 0;
      SaveSettings(SettingsPath());
      if (answer != ANSWER_YES) return;
      break;
    }
    default:
      break;
  }
  char path[kMaxPath];
  if (GenerateUserDirFname("\\ReportCmds.log", path) != 1) return;
  FilePtr file = OpenFileUtf8(path, "ab");
  if (!file) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s\n", path);
    return;
  }
  fputs(sentence, file.get());
  fputc('\n', file.get());
}

void HandleUserInput(const char16_t* text, CompletionResult* preview, int depth) {
  if (depth != 0) {
    // A script's lines run inside the sentence that named the script.
    HandleOne(text, preview, depth);
    return;
  }
  if (text == nullptr || text[0] == u'\0') return;
  std::u16string copy(text);
  HandleAsSentence([copy, preview] { HandleOne(copy.c_str(), preview, 0); });
}

namespace {

// "Working folder: (what was typed)" in the result line, the input emptied.
void PostFolderChange(const std::string& typed) {
  snprintf(g_folderLine, sizeof g_folderLine, "%s: (%s)", GetStringOrEmpty(kIdWorkingFolder), typed.c_str());
  PostUiRequest(g_folderLine, RES_RESULT_LINE);
  PostUiRequest("", RES_INPUT_LINE);
}

// The sentence on its way through the recognisers.
struct Input {
  std::string typed;  // UTF-8, as typed
  CompletionResult* preview;
  int depth;
  CmdTemplate* tmpl;  // what the sentence runs, once a recogniser found it
};

enum class Recognised {
  No,        // not this one: the next recogniser is asked
  Template,  // input.tmpl runs (or is previewed)
  Done,      // handled whole
};

// A script's name plays the script (not in a preview).
Recognised Script(Input& input) {
  if (input.preview != nullptr) return Recognised::No;
  // The lines of a script reuse the process-wide sentence: its name is kept aside.
  std::string name = g_sentence;
  return PlayScript(name.c_str(), input.depth + 1) == 1 ? Recognised::Done : Recognised::No;
}

Recognised Parsed(Input& input) {
  input.tmpl = ParseCommandStr(g_ParseSession, g_sentence);
  if (input.tmpl != nullptr) return Recognised::Template;
  Log(3, LOG_FILE_AND_DEBUGGER, "HandleUserInput:: Command Not Found");
  return Recognised::No;
}

// A file or folder that exists is started as it is.
Recognised ExistingPath(Input& input) {
  if (!PathExists(g_sentence)) return Recognised::No;
  CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
  CopyBounded(shell->text, sizeof shell->text, g_sentence);
  g_ParseSession.args[0].type = ARG_USER_CMD;
  input.tmpl = shell;
  return Recognised::Template;
}

Recognised FolderCommand(Input& input) {
  if (CdCommand(g_sentence, g_folderList, 100, input.preview != nullptr) == kNotFolderCommand) return Recognised::No;
  if (input.preview != nullptr) {
    input.preview->kind = KIND_CHANGE_DIR;
    input.preview->detail = " ";
  } else {
    PostFolderChange(input.typed);
  }
  return Recognised::Done;
}

Recognised Expression(Input& input) {
  if (CalcEvaluate(g_sentence, nullptr, 0) != 1) return Recognised::No;
  input.tmpl = BuiltInTemplateRecord(BUILTIN_CALC);
  g_ParseSession.args[0].type = ARG_FREE;
  g_ParseSession.args[0].filled = 1;
  return Recognised::Template;
}

Recognised WebAddress(Input& input) {
  if (IsUrl(g_sentence) != 1) return Recognised::No;
  input.tmpl = BuiltInTemplateRecord(BUILTIN_BROWSE);
  g_ParseSession.args[0].type = ARG_URL;
  g_ParseSession.args[0].filled = 1;
  CopyBounded(g_ParseSession.args[0].text, sizeof g_ParseSession.args[0].text, g_sentence);
  return Recognised::Template;
}

// A name typed in part, with a slip, or by its initials: the program that the
// list under the input shows first, when it shows a program first.
Recognised MatchedProgram(Input& input) {
  const char* commandLine = ProgramOnEnter(g_sentence);
  CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
  if (commandLine == nullptr || strlen(commandLine) >= sizeof shell->text) return Recognised::No;
  CopyBounded(shell->text, sizeof shell->text, commandLine);
  memset(&g_ParseSession.args, 0, sizeof g_ParseSession.args);
  g_ParseSession.args[0].type = ARG_USER_CMD;
  input.tmpl = shell;
  return Recognised::Template;
}

using Recogniser = Recognised (*)(Input&);
constexpr Recogniser kRecognisers[] = {Script,     Parsed,     ExistingPath, FolderCommand,
                                       Expression, WebAddress, MatchedProgram};

// Nothing took the sentence.
void Unmatched(const Input& input) {
  if (input.preview != nullptr) {
    input.preview->kind = KIND_NO_MATCH;
    input.preview->detail = GetStringOrEmpty(kIdNoMatchDetail);
    return;
  }
  ReportUnmatched(g_sentence);
  PostUiRequest(GetStringOrEmpty(kIdNothingMatched), RES_RESULT_LINE);
  if (g_RebuildLanguageData) RebuildLanguageData();
}

void Preview(const Input& input) {
  if (input.tmpl->command == CM_SHELL) {
    input.preview->kind = KIND_PROGRAM;
    input.preview->detail = input.tmpl->text;
  } else {
    input.preview->kind = input.tmpl->command;
    input.preview->detail = g_Commands[input.tmpl->command].CommandName;
  }
}

void Run(const Input& input) {
  PostUiRequest(GetStringOrEmpty(kIdWorking), RES_RESULT_LINE);
  ExecuteCmd(g_Commands[input.tmpl->command], *input.tmpl, g_ParseSession, g_ExecResult);
  PostUiRequest(g_ExecResult.text, g_ExecResult.kind);
  // A long clipboard text lives only as long as the command that took it.
  ReleaseClipText(g_ClipData);
  CountCommand(input.tmpl->command, true);
  if (g_RebuildLanguageData) RebuildLanguageData();
}

void HandleOne(const char16_t* text, CompletionResult* preview, int depth) {
  try {
    if (text == nullptr || text[0] == u'\0') return;
    Input input{Utf16ToUtf8(std::u16string(text)), preview, depth, nullptr};
    if (text[1] == u':' && text[2] == u'\0') {
      ChangeWorkingDir(input.typed.c_str());
      PostFolderChange(input.typed);
      return;
    }
    if (preview == nullptr) {
      AddHistory(input.typed.c_str());
      // Only what the user typed is recorded, not the lines of a script playing.
      if (depth == 0) RecordLine(input.typed.c_str());
    }

    CopyBounded(g_sentence, sizeof g_sentence, input.typed.c_str());
    Log(3, LOG_FILE_AND_DEBUGGER, "HandleUserInput in %s\n", g_sentence);
    BuiltInTemplateRecord(BUILTIN_SHELL)->text[0] = '\0';
    memset(&g_ParseSession, 0, sizeof g_ParseSession);
    memset(&g_ExecResult, 0, sizeof g_ExecResult);
    g_RebuildLanguageData = false;

    Recognised found = Recognised::No;
    for (Recogniser recognise : kRecognisers) {
      found = recognise(input);
      if (found != Recognised::No) break;
    }
    if (found == Recognised::Done) return;
    if (found == Recognised::No) {
      Unmatched(input);
      return;
    }
    if (preview != nullptr) {
      Preview(input);
      return;
    }
    Run(input);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "HandleUserInput:: Unknown Exception\n");
    ReleaseClipText(g_ClipData);
    RebuildLanguageData();
  }
}

}  // namespace

}  // namespace vm
