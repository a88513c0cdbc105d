// Plain Lex.xml text, enveloped under a fixed header, compiled in both passes,
// then a few sentences parsed over the resulting tree.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "language/envelope.h"
#include "language/parser.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "support/log.h"

namespace {
// Holds a per-process temporary path, because InitParser takes a file path rather than a stream;
// the pid keeps parallel fuzzing processes apart.
std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  g_path = "/tmp/fuzz_lex_" + std::to_string(getpid()) + ".xml";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file = vm::EnvelopeText(std::string(reinterpret_cast<const char*>(data), size), "Fuzzed lexicon");
  FILE* f = fopen(g_path.c_str(), "wb");
  if (f == nullptr) return 0;
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  // The second pass runs only after the first answers 1, and the sentences are parsed only when
  // both passes succeed.
  if (vm::InitParser(g_path.c_str(), nullptr, true) == 1 && vm::InitParser(g_path.c_str(), nullptr, false) == 1) {
    for (const char* s : {"send mail to a about b", "open x y z", "a b c d e f g h i j k l", "* * *"}) {
      // The session is zeroed before each sentence so that nothing from the previous parse carries
      // into the next.
      memset(&vm::g_ParseSession, 0, sizeof vm::g_ParseSession);
      vm::ParseCommandStr(vm::g_ParseSession, s);
    }
    vm::WordNode* first;
    vm::WordNode* last;
    // Walks the tree for the prefix "s"; the first and last nodes it hands back are not used.
    vm::FindFirstPrefix("s", &first, &last);
  }
  // Runs whether or not the load succeeded, so each input starts from a parser that has been
  // freed.
  vm::FreeParser();
  return 0;
}
