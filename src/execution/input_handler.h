// The entry of a typed sentence into the logic.
#pragma once

#include "execution/sentence_queue.h"
#include "language/parse_session.h"

namespace vm {

// The process-wide result of the command being executed.
extern ExecResult g_ExecResult;

// Handles one sentence as typed (UTF-16). With preview, fills it instead of
// executing. depth: 0 for the user's input, the nesting depth for a script's line.
// A sentence of depth 0 waits while another is in hand (sentence_queue.h); a
// preview's record must stay valid until it is filled.
void HandleUserInput(const char16_t* text, CompletionResult* preview, int depth);

// Offers an unrecognised sentence for the report file, as "ReportParserError" says.
void ReportUnmatched(const char* sentence);


}  // namespace vm
