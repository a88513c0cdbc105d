// HandleUserInput tries, in order: the parser, an arithmetic expression and a web
// address; what none of them takes is reported as unrecognised. The drive-letter,
// script, existing-path and folder-command steps belong to the shell executor and
// the script files, which are not part of this program yet.
#include "execution/input_handler.h"

#include <cstring>
#include <exception>

#include "arguments/time_parser.h"
#include "arguments/verifiers.h"
#include "execution/calc_exec.h"
#include "execution/calculator.h"
#include "execution/executor.h"
#include "language/catalogue.h"
#include "language/command_history.h"
#include "language/parser.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "language/usage_stats.h"
#include "language/words.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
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
constexpr int kIdWordsFailed = 50028;
constexpr int kIdLexFailed = 50029;
constexpr int kIdCmdsFailed = 50030;
constexpr int kIdPathFailed = 50031;
constexpr int kIdStartFailed = 50034;
constexpr int kIdProgramTitle = 50001;

char g_sentence[kSentenceMax];

const char* UiText(int id) {
  const char* s = GetString(id);
  return s != nullptr ? s : "";
}

// A level-0 message: logged and shown to the user.
void ShowFailure(int id) { Log(0, LOG_TO_FILE | LOG_TO_MSGBOX, "%s", UiText(id)); }

}  // namespace

void ReportUnmatched(const char* sentence) {
  switch (g_Settings.ReportParserError) {
    case 0:
      return;
    case 1: {
      std::string question = std::string(UiText(kIdReportQuestion)) + "\r\n" + UiText(kIdReportQuestion2);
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
  (void)depth;  // the nesting depth matters to script files only
  try {
    if (text == nullptr || text[0] == u'\0') return;
    std::string utf8 = Utf16ToUtf8(std::u16string(text));
    if (preview == nullptr) AddHistory(utf8.c_str());

    CopyBounded(g_sentence, sizeof g_sentence, utf8.c_str());
    Log(3, LOG_FILE_AND_DEBUGGER, "HandleUserInput in %s\n", g_sentence);
    CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
    shell->text[0] = '\0';
    memset(&g_ParseSession, 0, sizeof g_ParseSession);
    memset(&g_ExecResult, 0, sizeof g_ExecResult);
    g_RebuildLanguageData = false;

    CmdTemplate* tmpl = ParseCommandStr(g_ParseSession, g_sentence);
    if (tmpl == nullptr) {
      Log(3, LOG_FILE_AND_DEBUGGER, "HandleUserInput:: Command Not Found");
      if (CalcEvaluate(g_sentence, nullptr, 0) == 1) {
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
          preview->detail = UiText(kIdNoMatchDetail);
          return;
        }
        ReportUnmatched(g_sentence);
        PostUiRequest(UiText(kIdNothingMatched), RES_RESULT_LINE);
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

    PostUiRequest(UiText(kIdWorking), RES_RESULT_LINE);
    g_ParseSession.command = &g_Commands[tmpl->command];
    ExecuteCmd(g_Commands[tmpl->command], *tmpl, g_ParseSession, g_ExecResult);
    PostUiRequest(g_ExecResult.text, g_ExecResult.kind);
    CountCommand(tmpl->command, true);
    if (g_RebuildLanguageData) RebuildLanguageData();
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "HandleUserInput:: Unknown Exception\n");
    RebuildLanguageData();
  }
}

int LoadData(int flags) {
  const bool counting = (flags & LOAD_COUNTING) != 0;
  char path[kMaxPath];
  if (GenerateUserDirFname("\\Contacts.bin", path) != 1) {
    ShowFailure(kIdPathFailed);
    return -1;
  }
  if (flags & (LOAD_LEXICON | LOAD_USER_FOLDER)) {
    if (GenerateAllUserDirFname("\\Words.xml", path) != 1 || LoadWords(path) != 1) {
      ShowFailure(kIdWordsFailed);
      return -1;
    }
    char lex[kMaxPath];
    bool haveLex = (flags & LOAD_LEXICON) && GenerateAllUserDirFname("\\Lex.xml", lex) == 1;
    if ((flags & LOAD_LEXICON) && !haveLex) {
      ShowFailure(kIdLexFailed);
      return -1;
    }
    if (InitParser(haveLex ? lex : nullptr, counting) != 1) {
      ShowFailure(kIdLexFailed);
      return -1;
    }
  }
  if (flags & LOAD_CATALOGUE) {
    if (GenerateAllUserDirFname("\\Cmds.xml", path) != 1 || LoadCmds(path) < 0) {
      ShowFailure(kIdCmdsFailed);
      return -1;
    }
  }
  return 1;
}

int InitLogic() {
  try {
    memset(&g_ParseSession, 0, sizeof g_ParseSession);
    char path[kMaxPath];
    if (GenerateAllUserDirFname("\\lang.xml", path) != 1 || LoadStrings(path) != 1) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Init Mutli-Lang Data\n");
      return -1;
    }
    if (const char* title = GetString(kIdProgramTitle)) SetProgramTitle(title);
    InitTimePars();
    if (LoadSettings(false) != 1) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to load config\n");
      return -1;
    }
    LoadStat();
    CountStart(true);
    int flags = LOAD_LEXICON | LOAD_CATALOGUE | LOAD_USER_FOLDER;
    if (g_Settings.FirstTime) {
      flags |= LOAD_CONTACTS;
      g_Settings.FirstTime = 0;
      SaveSettings(SettingsPath());
      char documents[kMaxPath];
      if (GetShellFolder("Personal", documents, sizeof documents) != 1 ||
          MakeDir((std::string(documents) + "\\Velmarin").c_str()) != 1) {
        Log(1, LOG_FILE_AND_DEBUGGER, "error MakeDir\n");
        return -1;
      }
    }
    RegisterBuiltInExecutors();
    LoadData(flags | LOAD_COUNTING);
    if (LoadData(flags) != 1) {
      ShowFailure(kIdStartFailed);
      return -1;
    }
    return 1;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "InitLogig:: Unknown Exception\n");
    return -1;
  }
}

void RebuildLanguageData() { LoadData(LOAD_LEXICON | LOAD_CATALOGUE | LOAD_USER_FOLDER); }

}  // namespace vm
