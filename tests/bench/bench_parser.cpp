// Building the template tree and parsing a sentence, with the shipped lexicon and
// 10,000 synthetic program shortcuts that the program index scans, as in a large
// Start menu.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_language.h"
#include "language/parser.h"
#include "language/template_tree.h"
#include "support/log.h"

namespace {

std::string g_lexPath;

bool Prepare() { return vmbench::PrepareLanguage(g_lexPath); }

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
}
BENCHMARK_CAPTURE(BM_ParseSentence, mail, "send mail to John Smith about the lunch plan")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ParseSentence, weather, "weather in Oslo")->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ParseSentence, program, "Acme5000 Paint")->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ParseSentence, unknown, "fly me to the moon and back")->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
