// Building the template tree and parsing a sentence, with the shipped lexicon and
// 10,000 synthetic program names such as an indexed Start menu would add.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "language/envelope.h"
#include "language/parser.h"
#include "language/template_tree.h"
#include "support/log.h"
#include "support/seam.h"

namespace {

constexpr int kPrograms = 10000;
std::vector<std::string> g_programNames;
std::vector<std::string> g_commandLines;
std::string g_lexPath;

// The synthetic programs, as the program index would add them.
struct ProgramPatterns : vm::ExtraPatterns {
  void Add(bool sizing) override {
    for (int i = 0; i < kPrograms; ++i)
      vm::ParseTemplate(nullptr, g_programNames[i].c_str(), g_commandLines[i].c_str(), sizing);
  }
} g_programs;

bool Prepare() {
  if (!g_lexPath.empty()) return true;
  vm::SetDebugLevel(0);
  const char* vendors[] = {"Acme", "Contoso", "Fabrikam", "Northwind", "Tailspin", "Litware", "Adatum", "Proseware"};
  const char* products[] = {"Writer", "Paint", "Studio", "Player", "Viewer", "Manager", "Editor", "Backup"};
  for (int i = 0; i < kPrograms; ++i) {
    // Distinct first words, and multi-word names that share their first word.
    std::string name = i % 2 == 0 ? std::string(vendors[i % 8]) + std::to_string(i) + " " + products[(i / 8) % 8]
                                  : std::string(products[i % 8]) + std::to_string(i / 2) + " " + vendors[(i / 8) % 8] +
                                        " " + std::to_string(i);
    g_programNames.push_back(name);
    g_commandLines.push_back("C:\\Program Files\\Vendor\\program" + std::to_string(i) + ".exe");
  }
  FILE* in = fopen(VM_DATA_DIR "/Lex.xml", "rb");
  if (in == nullptr) return false;
  std::string plain;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) plain.append(buf, n);
  fclose(in);
  std::string file = vm::EnvelopeText(plain, "Velmarin language data");
  g_lexPath = "/tmp/bench_lex_" + std::to_string(getpid()) + ".xml";
  FILE* out = fopen(g_lexPath.c_str(), "wb");
  if (out == nullptr) return false;
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);
  static vm::ScopedSeam<vm::ExtraPatterns> useProgramIndex(g_programs);
  return vm::InitParser(g_lexPath.c_str(), true) == 1;
}

void BM_BuildTree(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no shipped Lex.xml");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vm::InitParser(g_lexPath.c_str(), false));
  state.counters["first_words"] = vm::FirstLevelCount();
  state.counters["nodes"] = vm::PoolUsed();
  state.counters["templates"] = vm::TemplateCount();
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParseSentence(benchmark::State& state, const char* sentence) {
  if (!Prepare() || vm::InitParser(g_lexPath.c_str(), false) != 1) {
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
