// Building the template tree and parsing a sentence, with the shipped lexicon and
// 10,000 synthetic program shortcuts that the program index scans, as in a large
// Start menu. Parsing runs as in the bar: the word sections, the catalogue and
// the strings loaded, and the program's judge of argument words in place.
// Targets: a parse's median under 5 microseconds and its 99th percentile under
// 50, for short sentences and for one of 40 words (BM_ParseLatency's counters).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_language.h"
#include "execution/sentence_judge.h"
#include "language/catalogue.h"
#include "language/envelope.h"
#include "language/parser.h"
#include "language/string_table.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "support/log.h"
#include "support/seam.h"

namespace {

std::string g_lexPath;

vm::SentenceJudge g_judge;

// The language data, and the catalogue and strings the judge and the readings use.
bool Prepare() {
  static int ready = 0;  // 1 prepared, -1 failed
  if (ready != 0) return ready > 0;
  ready = -1;
  if (!vmbench::PrepareLanguage(g_lexPath)) return false;
  std::string root = g_lexPath.substr(0, g_lexPath.rfind('/'));
  for (const char* name : {"Cmds.xml", "lang.xml"}) {
    std::string plain;
    if (!vmbench::ReadFile(std::string(VM_DATA_DIR) + "/" + name, plain)) return false;
    if (!vmbench::WriteFile(root + "/" + name, vm::EnvelopeText(plain, "Velmarin language data"))) return false;
  }
  if (vm::LoadCmds((root + "/Cmds.xml").c_str()) != 1 || vm::LoadStrings((root + "/lang.xml").c_str()) != 1) {
    return false;
  }
  static vm::ScopedSeam<vm::ArgumentJudge> useJudge(g_judge);
  ready = 1;
  return true;
}

void BM_BuildTree(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no shipped Lex.xml");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vm::InitParser(g_lexPath.c_str(), "", false));
  state.counters["first_words"] = vm::FirstLevelCount();
  state.counters["nodes"] = vm::PoolUsed();
  state.counters["templates"] = vm::TemplateCount();
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParseSentence(benchmark::State& state, const char* sentence) {
  if (!Prepare() || vm::InitParser(g_lexPath.c_str(), "", false) != 1) {
    state.SkipWithError("no shipped Lex.xml");
    return;
  }
  for (auto _ : state) {
    memset(&vm::g_ParseSession, 0, sizeof vm::g_ParseSession);
    benchmark::DoNotOptimize(vm::ParseCommandStr(vm::g_ParseSession, sentence));
  }
  state.counters["steps"] = vm::LastReadings().steps;
}
BENCHMARK_CAPTURE(BM_ParseSentence, mail, "send mail to John Smith about the lunch plan")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ParseSentence, weather, "weather in Oslo")->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ParseSentence, program, "Acme5000 Paint")->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ParseSentence, unknown, "fly me to the moon and back")->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_CAPTURE(BM_ParseSentence, polite, "could you please send an email to tom about the rota")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ParseSentence, meeting, "set up a call with tom next thursday at 4pm")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The worst the search meets: 49 words that the patterns go on with everywhere,
// so that it runs until its step budget.
BENCHMARK_CAPTURE(BM_ParseSentence, budget,
                  "email bob about to bob about to bob about to bob about to bob about to bob about to bob about to "
                  "bob about to bob about to bob about to bob about to bob about to bob about to bob about to bob "
                  "about to bob about to")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Sentences of every kind the bar reads, and one of 40 words.
const char* const kShort[] = {
    "send mail to John Smith about the lunch plan",
    "weather in Oslo",
    "could you fire off an email to tom about the rota",
    "remind me to pay rent on friday at 9am",
    "set up a call with tom next thursday at 4pm",
    "what is 19*21",
    "how warm is it in lima",
    "open notepad",
    "text ann i'm running late",
    "fly me to the moon and back",
};
const char* const kLong =
    "please could you send an email to tom and sue about the plan for the trip up to the lakes next "
    "summer with the kids and the dogs and the bikes and the tents and food for a whole week";

// One parse at a time, timed one by one: the median and the 99th percentile of
// the parse of each sentence, over every sentence of the set.
void BM_ParseLatency(benchmark::State& state, bool longSentence) {
  if (!Prepare() || vm::InitParser(g_lexPath.c_str(), "", false) != 1) {
    state.SkipWithError("no shipped language data");
    return;
  }
  std::vector<const char*> sentences;
  if (longSentence) {
    sentences.push_back(kLong);
  } else {
    sentences.assign(std::begin(kShort), std::end(kShort));
  }
  std::vector<double> nanoseconds;
  size_t next = 0;
  for (auto _ : state) {
    const char* sentence = sentences[next++ % sentences.size()];
    auto start = std::chrono::steady_clock::now();
    memset(&vm::g_ParseSession, 0, sizeof vm::g_ParseSession);
    benchmark::DoNotOptimize(vm::ParseCommandStr(vm::g_ParseSession, sentence));
    auto end = std::chrono::steady_clock::now();
    nanoseconds.push_back(std::chrono::duration<double, std::nano>(end - start).count());
  }
  vmbench::ReportLatency(state, nanoseconds);
  state.counters["steps"] = vm::LastReadings().steps;
}
BENCHMARK_CAPTURE(BM_ParseLatency, short_sentences, false)->Iterations(20000);
BENCHMARK_CAPTURE(BM_ParseLatency, forty_words, true)->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();
