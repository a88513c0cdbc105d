// One sentence at a time. The session, the result and the built-in shell
// template are single and process-wide, and a command may wait in a question
// while the message loop runs, in which the bar or a timer may call in again. So
// a sentence is "in hand" from its start to its end, and whatever arrives
// meanwhile (another sentence, a preview, a reload of the data) waits and runs
// in order from the message loop (UiPort::RunFromMessageLoop) once it is done
// and its requests are carried out.
#pragma once

#include <functional>

namespace vm {

// True while a sentence is in hand.
bool SentenceInHand();

// Runs sentence now as the sentence in hand, or, while one is in hand (or others
// wait), after them from the message loop, in the order asked.
void HandleAsSentence(std::function<void()> sentence);

// Runs work now, or, while a sentence is in hand (or others wait), after it from
// the message loop, in the order asked. Reloads of the language data come through here.
void WhenNoSentenceInHand(std::function<void()> work);

}  // namespace vm
