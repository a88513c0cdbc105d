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
#include "language/envelope.h"
#include "language/parser.h"
#include "language/template_tree.h"
#include "support/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  // The shipped plain source, enveloped as the build does.
  FILE* in = fopen(VM_DATA_DIR "/Lex.xml", "rb");
  if (in == nullptr) return 0;
  std::string plain;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) plain.append(buf, n);
  fclose(in);
  std::string file = vm::EnvelopeText(plain, "Velmarin language data");
  std::string path = "/tmp/fuzz_parser_" + std::to_string(getpid()) + ".xml";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);
  vm::InitParser(path.c_str(), nullptr, true);
  vm::InitParser(path.c_str(), nullptr, false);
  remove(path.c_str());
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
