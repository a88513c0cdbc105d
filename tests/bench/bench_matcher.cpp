// The program matcher per keystroke: over the 10,000 synthetic shortcuts of
// bench_language.h, a Start menu of ordinary program names and the shipped
// data, as the bar asks while the user types a name letter by letter. Each
// keystroke is timed on its own; median_us and p99_us are the figures to read.
// Targets: a median under 50 and a 99th percentile under 200 microseconds, for
// one, two and five letters and a slip of the finger; BM_KeystrokeList is the
// whole list the bar shows (sentences, files and programs) for the same texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench_language.h"
#include "execution/completion.h"
#include "language/init_parser.h"
#include "language/program_matcher.h"

namespace {

// Real names beside the synthetic ones, several of them sharing the letters typed below.
const char* const kStartMenu[] = {"Notepad",         "Notepad++",        "Mozilla Firefox",  "Mozilla Thunderbird",
                                  "Google Chrome",   "Spotify",          "Visual Studio Code", "Windows Media Player",
                                  "AutoHotkey",      "Microsoft OneNote", "Calculator",      "Task Manager",
                                  "Registry Editor", "Android Studio",   "Paint.NET",        "7-Zip File Manager"};

bool Prepare() {
  static int ready = 0;  // 1 prepared, -1 failed
  if (ready != 0) return ready > 0;
  ready = -1;
  std::string lexPath;
  if (!vmbench::PrepareLanguage(lexPath)) return false;
  if (!vmbench::AddPrograms(lexPath, kStartMenu)) return false;
  if (vm::ProgramNameCount() < vmbench::kPrograms) return false;
  ready = 1;
  return true;
}

// The keystrokes of one typed name: "s", "sp", ..., the whole text.
std::vector<std::string> Keystrokes(const char* text) {
  std::vector<std::string> out;
  for (size_t n = 1; n <= strlen(text); ++n) out.emplace_back(text, n);
  return out;
}

template <typename Ask>
void Time(benchmark::State& state, const std::vector<std::string>& texts, Ask ask) {
  std::vector<double> nanoseconds;
  nanoseconds.reserve(20000);
  size_t next = 0;
  int found = 0;
  for (auto _ : state) {
    const std::string& text = texts[next++ % texts.size()];
    auto start = std::chrono::steady_clock::now();
    found = ask(text.c_str());
    benchmark::DoNotOptimize(found);
    auto end = std::chrono::steady_clock::now();
    nanoseconds.push_back(std::chrono::duration<double, std::nano>(end - start).count());
  }
  vmbench::ReportLatency(state, nanoseconds);
  state.counters["found"] = found;
}

// The matcher alone, asked for as many programs as the bar's list has places
// for the text: 10 for one byte, 30 for two, else 100.
void BM_MatchPrograms(benchmark::State& state, std::vector<std::string> texts) {
  if (!Prepare()) {
    state.SkipWithError("the language data or the programs are missing");
    return;
  }
  vm::ProgramMatch matches[100];
  Time(state, texts, [&](const char* text) {
    const size_t n = strlen(text);
    return vm::MatchPrograms(text, matches, n < 2 ? 10 : n == 2 ? 30 : 100);
  });
}
BENCHMARK_CAPTURE(BM_MatchPrograms, one_letter, std::vector<std::string>{"s", "n", "a", "w", "m", "7"})
    ->Iterations(20000);
BENCHMARK_CAPTURE(BM_MatchPrograms, two_letters, std::vector<std::string>{"sp", "no", "ac", "wm", "ed", "vi"})
    ->Iterations(20000);
BENCHMARK_CAPTURE(BM_MatchPrograms, five_letters,
                  std::vector<std::string>{"spoti", "notep", "acme1", "media", "edito", "playe"})
    ->Iterations(20000);
BENCHMARK_CAPTURE(BM_MatchPrograms, slips, std::vector<std::string>{"chrmoe", "spotfiy", "firfox", "notpad", "wirter"})
    ->Iterations(20000);
BENCHMARK_CAPTURE(BM_MatchPrograms, typing_a_name, Keystrokes("thunderbird"))->Iterations(20000);

// The list the bar shows for the same texts: sentences, files and ranked programs.
void BM_KeystrokeList(benchmark::State& state, std::vector<std::string> texts) {
  if (!Prepare()) {
    state.SkipWithError("the language data or the programs are missing");
    return;
  }
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  Time(state, texts, [&](const char* text) { return vm::GetNextAutoComplit(text, results, vm::kMaxCompletions); });
}
BENCHMARK_CAPTURE(BM_KeystrokeList, one_letter, std::vector<std::string>{"s", "n", "a", "w", "m", "7"})
    ->Iterations(5000);
BENCHMARK_CAPTURE(BM_KeystrokeList, two_letters, std::vector<std::string>{"sp", "no", "ac", "wm", "ed", "vi"})
    ->Iterations(5000);
BENCHMARK_CAPTURE(BM_KeystrokeList, five_letters,
                  std::vector<std::string>{"spoti", "notep", "acme1", "media", "edito", "playe"})
    ->Iterations(5000);
BENCHMARK_CAPTURE(BM_KeystrokeList, slips, std::vector<std::string>{"chrmoe", "spotfiy", "firfox", "notpad", "wirter"})
    ->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();
