// What waits runs from the message loop, one piece a turn: the bar reads the
// text of a posted request only when its loop gets to it, and the next sentence
// must not overwrite the result before that.
#include "execution/sentence_queue.h"

#include <deque>
#include <utility>

#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/ui.h"

namespace vm {

namespace {

bool g_inHand = false;
bool g_scheduled = false;
std::deque<std::function<void()>> g_waiting;

const ProcessStateReset kReset([] {
  g_inHand = false;
  g_scheduled = false;
  g_waiting.clear();
});

void RunOneWaiting();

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

void InHand(const std::function<void()>& sentence) {
  g_inHand = true;
  sentence();
  g_inHand = false;
  ScheduleWaiting();
}

}  // namespace

bool SentenceInHand() { return g_inHand; }

void HandleAsSentence(std::function<void()> sentence) {
  if (!sentence) return;
  if (g_inHand || !g_waiting.empty()) {
    Log(3, LOG_FILE_AND_DEBUGGER, "HandleUserInput: waits for the sentence in hand\n");
    g_waiting.push_back([sentence = std::move(sentence)] { InHand(sentence); });
    ScheduleWaiting();
    return;
  }
  InHand(sentence);
}

void WhenNoSentenceInHand(std::function<void()> work) {
  if (!work) return;
  if (!g_inHand && g_waiting.empty()) {
    work();
    return;
  }
  g_waiting.push_back(std::move(work));
  ScheduleWaiting();
}

}  // namespace vm
