// HandleUserInput tries, in order: a drive letter ("D:"), a script's name, the
// parser, then a path that exists, a folder command ("cd ..."), an arithmetic
// expression and a web address; what none of them takes is reported as
// unrecognised.
//
// The session, the result and the built-in shell template are single and
// process-wide, and a command may wait in a question while the message loop runs;
// so a depth-0 sentence is "in hand" from its start to its end, and whatever
// arrives meanwhile (another sentence, a preview, a reload of the data) is queued
// and run in order from the message loop once it is done.
#include "execution/input_handler.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <utility>

#include "arguments/verifiers.h"
#include "execution/calculator.h"
#include "execution/data_loader.h"
#include "execution/executor.h"
#include "execution/script_files.h"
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

bool g_inHand = false;
bool g_scheduled = false;
std::deque<std::function<void()>> g_waiting;

const ProcessStateReset kReset([] {
  g_ExecResult = ExecResult{};
  g_sentence[0] = '\0';
  g_inHand = false;
  g_scheduled = false;
  g_waiting.clear();
});

void RunOneWaiting();

// What waits runs from the message loop, one piece a turn: the bar reads the
// text of a posted request only when its loop gets to it, and the next sentence
// must not overwrite the result before that.
void ScheduleWaiting() {
  if (g_waiting.empty() || g_inHand || g_scheduled) return;
  g_scheduled = true;
  Seam<UiPort>::Get().RunFromMessageLoop([] {
    g_scheduled = false;
    RunOneWaiting();
  });
}

void RunOneWaiting() {
  if (g_inHand || g_waiting.empty()) return;
  std::function<void()> work = std::move(g_waiting.front());
  g_waiting.pop_front();
  try {
    work();
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "HandleUserInput:: Unknown Exception\n");
  }
  ScheduleWaiting();
}

void HandleOne(const char16_t* text, CompletionResult* preview, int depth);

// A depth-0 sentence, in hand from its start to its end.
void HandleInHand(const char16_t* text, CompletionResult* preview) {
  g_inHand = true;
  HandleOne(text, preview, 0);
  g_inHand = false;
  ScheduleWaiting();
}

}  // namespace

bool SentenceInHand() { return g_inHand; }

void WhenNoSentenceInHand(std::function<void()> work) {
  if (!work) return;
  if (!g_inHand && g_waiting.empty()) {
    work();
    return;
  }
  g_waiting.push_back(std::move(work));
  ScheduleWaiting();
}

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
  if (g_inHand || !g_waiting.empty()) {
    Log(3, LOG_FILE_AND_DEBUGGER, "HandleUserInput: waits for the sentence in hand\n");
    std::u16string copy(text);
    g_waiting.push_back([copy, preview] { HandleInHand(copy.c_str(), preview); });
    ScheduleWaiting();
    return;
  }
  HandleInHand(text, preview);
}

namespace {

// "Working folder: (what was typed)" in the result line, the input emptied.
void PostFolderChange(const std::string& typed) {
  snprintf(g_folderLine, sizeof g_folderLine, "%s: (%s)", GetStringOrEmpty(kIdWorkingFolder), typed.c_str());
  PostUiRequest(g_folderLine, RES_RESULT_LINE);
  PostUiRequest("", RES_INPUT_LINE);
}

void HandleOne(const char16_t* text, CompletionResult* preview, int depth) {
  try {
    if (text == nullptr || text[0] == u'\0') return;
    std::string utf8 = Utf16ToUtf8(std::u16string(text));
    if (text[1] == u':' && text[2] == u'\0') {
      ChangeWorkingDir(utf8.c_str());
      PostFolderChange(utf8);
      return;
    }
    if (preview == nullptr) {
      AddHistory(utf8.c_str());
      // Only what the user typed is recorded, not the lines of a script playing.
      if (depth == 0) RecordLine(utf8.c_str());
    }

    CopyBounded(g_sentence, sizeof g_sentence, utf8.c_str());
    Log(3, LOG_FILE_AND_DEBUGGER, "HandleUserInput in %s\n", g_sentence);
    CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
    shell->text[0] = '\0';
    memset(&g_ParseSession, 0, sizeof g_ParseSession);
    memset(&g_ExecResult, 0, sizeof g_ExecResult);
    g_RebuildLanguageData = false;

    if (preview == nullptr) {
      // The lines of a script reuse the process-wide sentence: its name is kept aside.
      std::string name = g_sentence;
      if (PlayScript(name.c_str(), depth + 1) == 1) return;
    }

    CmdTemplate* tmpl = ParseCommandStr(g_ParseSession, g_sentence);
    if (tmpl == nullptr) {
      Log(3, LOG_FILE_AND_DEBUGGER, "HandleUserInput:: Command Not Found");
      if (PathExists(g_sentence)) {
        tmpl = shell;
        CopyBounded(shell->text, sizeof shell->text, g_sentence);
        g_ParseSession.args[0].type = ARG_USER_CMD;
      } else if (CdCommand(g_sentence, g_folderList, 100, preview != nullptr) != kNotFolderCommand) {
        if (preview != nullptr) {
          preview->kind = KIND_CHANGE_DIR;
          preview->detail = " ";
          return;
        }
        PostFolderChange(utf8);
        return;
      } else if (CalcEvaluate(g_sentence, nullptr, 0) == 1) {
        tmpl = BuiltInTemplateRecord(BUILTIN_CALC);
        g_ParseSession.args[0].type = ARG_FREE;
        g_ParseSession.args[0].filled = 1;
      } else if (IsUrl(g_sentence) == 1) {
        tmpl = BuiltInTemplateRecord(BUILTIN_BROWSE);
        g_ParseSession.args[0].type = ARG_URL;
        g_ParseSession.args[0].filled = 1;
        CopyBounded(g_ParseSession.args[0].text, sizeof g_ParseSession.args[0].text, g_sentence);
      } else {
        if (preview != nullptr) {
          preview->kind = KIND_NO_MATCH;
          preview->detail = GetStringOrEmpty(kIdNoMatchDetail);
          return;
        }
        ReportUnmatched(g_sentence);
        PostUiRequest(GetStringOrEmpty(kIdNothingMatched), RES_RESULT_LINE);
        if (g_RebuildLanguageData) RebuildLanguageData();
        return;
      }
    }

    if (preview != nullptr) {
      if (tmpl->command == CM_SHELL) {
        preview->kind = KIND_PROGRAM;
        preview->detail = tmpl->text;
      } else {
        preview->kind = tmpl->command;
        preview->detail = g_Commands[tmpl->command].CommandName;
      }
      return;
    }

    PostUiRequest(GetStringOrEmpty(kIdWorking), RES_RESULT_LINE);
    ExecuteCmd(g_Commands[tmpl->command], *tmpl, g_ParseSession, g_ExecResult);
    PostUiRequest(g_ExecResult.text, g_ExecResult.kind);
    // A long clipboard text lives only as long as the command that took it.
    ReleaseClipText(g_ClipData);
    CountCommand(tmpl->command, true);
    if (g_RebuildLanguageData) RebuildLanguageData();
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "HandleUserInput:: Unknown Exception\n");
    ReleaseClipText(g_ClipData);
    RebuildLanguageData();
  }
}

}  // namespace

}  // namespace vm
