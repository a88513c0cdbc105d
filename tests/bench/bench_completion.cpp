// Completion per keystroke, as the bar asks for it while the user types: over the
// shipped lexicon, the 10,000 synthetic program shortcuts of bench_language.h and a
// few real program names, with a small current folder for the file names.
// Target: a median under 50 microseconds.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "bench_language.h"
#include "execution/completion.h"
#include "execution/sentence_judge.h"
#include "execution/working_dirs.h"
#include "language/catalogue.h"
#include "language/envelope.h"
#include "language/string_table.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

// Shortcuts added to the synthetic ones: the synthetic names begin with none of
// the letters typed below.
const char* const kRealPrograms[] = {"notepad", "Notepad++", "Notes", "Network Monitor", "Sea Monkey"};

// Files of the current folder: a few begin with the inputs measured.
const char* const kFiles[] = {"notes.txt",     "notes-2023.txt", "network.log", "report.docx", "budget.xlsx",
                              "send-list.csv", "setup.exe",      "readme.md",   "photo1.jpg",  "photo2.jpg",
                              "Notebook.one",  "todo.txt",       "agenda.pdf",  "minutes.doc", "invoice.pdf",
                              "sketch.png",    "song.mp3",       "scores.xlsx", "letter.doc",  "memo.txt"};

// Envelopes data/<name> into folder; its path, or "" when it cannot be read.
std::string EnvelopeData(const std::string& folder, const char* name) {
  std::string plain;
  if (!vmbench::ReadFile(std::string(VM_DATA_DIR) + "/" + name, plain)) return "";
  std::string path = folder + "/" + name;
  return vmbench::WriteFile(path, vm::EnvelopeText(plain, "Velmarin language data")) ? path : "";
}

bool PrepareCompletion() {
  static int ready = 0;  // 1 prepared, -1 failed
  if (ready != 0) return ready > 0;
  ready = -1;
  std::string lexPath;
  if (!vmbench::PrepareLanguage(lexPath)) return false;
  // Everything goes into the benchmark's own folder, which is removed at the end.
  std::string root = lexPath.substr(0, lexPath.rfind('/'));
  if (!vmbench::AddPrograms(lexPath, kRealPrograms)) return false;
  if (vm::FindFirstWord("notepad") == nullptr) return false;  // the index missed the added programs
  // The catalogue gives the details and the string table the prompt, as in the bar.
  std::string cmds = EnvelopeData(root, "Cmds.xml");
  std::string lang = EnvelopeData(root, "lang.xml");
  if (cmds.empty() || vm::LoadCmds(cmds.c_str()) != 1) return false;
  if (lang.empty() || vm::LoadStrings(lang.c_str()) != 1) return false;
  std::string files = root + "/Files";
  if (mkdir(files.c_str(), 0700) != 0) return false;
  for (const char* name : kFiles) {
    if (!vmbench::WriteFile(files + "/" + name, "")) return false;
  }
  vm::WorkingDirsInit();
  if (vm::ChangeWorkingDir(files.c_str()) != 1) return false;
  // The reading of a whole sentence is named in its entry, with the bar's judge.
  static vm::SentenceJudge judge;
  static vm::ScopedSeam<vm::ArgumentJudge> useJudge(judge);
  ready = 1;
  return true;
}

// GetNextAutoComplit alone: what one keystroke costs once the bar knows the text
// is no folder command.
void BM_Complete(benchmark::State& state, const char* text) {
  if (!PrepareCompletion()) {
    state.SkipWithError("the language data, the added programs or the folder of file names are missing");
    return;
  }
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  int n = 0;
  for (auto _ : state) {
    n = vm::GetNextAutoComplit(text, results, vm::kMaxCompletions);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.counters["results"] = n;
}
BENCHMARK_CAPTURE(BM_Complete, n, "n")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Complete, no, "no")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Complete, notep, "notep")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Complete, se, "se")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Complete, send_, "send ")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Complete, send_mail_to_Bob_a, "send mail to Bob a")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Whole sentences: their reading is named in their entry.
BENCHMARK_CAPTURE(BM_Complete, whole_sentence, "send mail to Bob about lunch")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Complete, polite_sentence, "could you please email bob about dinner")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The worst first letter: 2,500 program names begin with it, all written into the
// last of the 10 places in turn.
BENCHMARK_CAPTURE(BM_Complete, a, "a")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole keystroke of the bar: the folder completion first with the UTF-16
// text, then the type completion when it is no folder command.
void BM_BarKeystroke(benchmark::State& state, const char* text) {
  if (!PrepareCompletion()) {
    state.SkipWithError("the language data, the added programs or the folder of file names are missing");
    return;
  }
  std::u16string wide = vm::Utf8ToUtf16(text);
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  int n = 0;
  for (auto _ : state) {
    int32_t width = 0;
    n = vm::GetDirs(wide.c_str(), results, vm::kMaxCompletions, &width);
    if (n == vm::kNotFolderCommand) n = vm::GetNextAutoComplit(text, results, vm::kMaxCompletions);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.counters["results"] = n;
}
BENCHMARK_CAPTURE(BM_BarKeystroke, no, "no")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_BarKeystroke, send_, "send ")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
