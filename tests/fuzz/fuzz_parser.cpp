// Typed sentences over the shipped language data: the parser with its ranked
// readings and the program's judge of argument words, then the calculator and
// the address test that HandleUserInput falls back to.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arguments/verifiers.h"
#include "execution/calculator.h"
#include "execution/sentence_judge.h"
#include "language/parser.h"
#include "language/template_tree.h"
#include "shipped_lexicon.h"
#include "support/log.h"
#include "support/seam.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  if (!LoadShippedLanguage("fuzz_parser") || !BuildShippedLexicon("fuzz_parser")) abort();
  static vm::SentenceJudge judge;
  static vm::ScopedSeam<vm::ArgumentJudge> useJudge(judge);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A typed sentence reaches the logic as at most 199 bytes.
  std::string sentence(reinterpret_cast<const char*>(data), size < 199 ? size : 199);
  sentence = sentence.c_str();
  memset(&vm::g_ParseSession, 0, sizeof vm::g_ParseSession);
  vm::ParseCommandStr(vm::g_ParseSession, sentence.c_str());
  const vm::Readings& readings = vm::LastReadings();
  if (readings.count < 0 || readings.count > vm::kMaxReadingsKept) __builtin_trap();
  for (int i = 0; i < readings.count; ++i) {
    for (int k = 0; k < readings.best[i].argCount; ++k) {
      if (strnlen(readings.best[i].texts[k], vm::kArgTextSize) == vm::kArgTextSize) __builtin_trap();
    }
  }
  vm::CalcEvaluate(sentence.c_str(), nullptr, 0);
  vm::IsUrl(sentence.c_str());
  return 0;
}
