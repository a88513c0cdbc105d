// Typed sentences over the shipped lexicon: the parser, then the calculator and
// the address test that HandleUserInput falls back to.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "arguments/verifiers.h"
#include "execution/calculator.h"
#include "language/parser.h"
#include "language/template_tree.h"
#include "shipped_lexicon.h"
#include "support/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  BuildShippedLexicon("fuzz_parser");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A typed sentence reaches the logic as at most 199 bytes.
  std::string sentence(reinterpret_cast<const char*>(data), size < 199 ? size : 199);
  sentence = sentence.c_str();
  memset(&vm::g_ParseSession, 0, sizeof vm::g_ParseSession);
  vm::ParseCommandStr(vm::g_ParseSession, sentence.c_str());
  vm::CalcEvaluate(sentence.c_str(), nullptr, 0);
  vm::IsUrl(sentence.c_str());
  return 0;
}
