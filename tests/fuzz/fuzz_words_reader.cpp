// Plain Words.xml text, enveloped under a fixed header and loaded, then the
// program-name filter over a few names.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "language/envelope.h"
#include "language/words.h"
#include "support/log.h"

namespace {
// A per-process temporary path, because LoadWords reads from a named file.
std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  g_path = "/tmp/fuzz_words_" + std::to_string(getpid()) + ".xml";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file = vm::EnvelopeText(std::string(reinterpret_cast<const char*>(data), size), "Fuzzed words");
  FILE* f = fopen(g_path.c_str(), "wb");
  if (f == nullptr) return 0;
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  // The result is ignored, so the filter and word lookups below run whether or not the load
  // succeeded.
  vm::LoadWords(g_path.c_str());
  char out[64];
  // The names include an empty one and one of 52 characters, close to the 64 bytes of out.
  for (const char* name : {"Acme Writer", "Uninstall", "", "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnop"}) {
    vm::FilterProgramName(name, out, sizeof out);
  }
  // Indices from -1 to 19 go below zero and past both twelve months and seven days.
  for (int i = -1; i < 20; ++i) {
    vm::MonthWord(i);
    vm::DayWord(i);
  }
  return 0;
}
