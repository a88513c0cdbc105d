// The entry of a typed sentence into the logic, and the start-up loading of the
// language data that it needs.
#pragma once

#include "language/parse_session.h"

namespace vm {

// The process-wide result of the command being executed.
extern ExecResult g_ExecResult;

// Handles one sentence as typed (UTF-16). With preview, fills it instead of
// executing. depth: 0 for the user's input, the nesting depth for a script's line.
void HandleUserInput(const char16_t* text, CompletionResult* preview, int depth);

// Offers an unrecognised sentence for the report file, as "ReportParserError" says.
void ReportUnmatched(const char* sentence);

// Data-load flags.
enum LoadFlags : int {
  LOAD_CONTACTS = 1,
  LOAD_LEXICON = 2,
  LOAD_CATALOGUE = 4,
  LOAD_USER_FOLDER = 8,
  LOAD_COUNTING = 16,
};

// Loads the parts of the language data the flags name. 1 or -1 (the user was told).
int LoadData(int flags);
// The start-up: strings, date order, settings, statistics, then both passes of
// LoadData. 1 or -1.
int InitLogic();
// Rebuilds the templates and the catalogue after an unexpected failure.
void RebuildLanguageData();

}  // namespace vm
