// The entry of a typed sentence into the logic.
#pragma once

#include <functional>

#include "language/parse_session.h"

namespace vm {

// The process-wide result of the command being executed.
extern ExecResult g_ExecResult;

// Handles one sentence as typed (UTF-16). With preview, fills it instead of
// executing. depth: 0 for the user's input, the nesting depth for a script's line.
//
// One sentence at a time: while a sentence of depth 0 is in hand (a question of
// its command runs a message loop, in which the bar or a timer may call in
// again), another sentence or preview waits, so that the session and the result
// the waiting command works on stay its own. What waits runs in order from the
// message loop (UiPort::RunFromMessageLoop) once the sentence is done and its
// requests are carried out. A preview's record must stay valid until it is filled.
void HandleUserInput(const char16_t* text, CompletionResult* preview, int depth);

// True while a sentence is in hand.
bool SentenceInHand();
// Runs work now, or, while a sentence is in hand (or others wait), after it from
// the message loop, in the order asked. Reloads of the language data come through here.
void WhenNoSentenceInHand(std::function<void()> work);

// Offers an unrecognised sentence for the report file, as "ReportParserError" says.
void ReportUnmatched(const char* sentence);


}  // namespace vm
