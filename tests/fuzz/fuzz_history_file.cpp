// Arbitrary bytes as the command history file: loaded into the ring, listed whole
// and by a prefix, and one sentence added so the ring is written back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "language/command_history.h"
#include "support/log.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(-1);
  g_path = "/tmp/fuzz_history_" + std::to_string(getpid()) + ".txt";
  atexit([] { remove(g_path.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fopen(g_path.c_str(), "wb");
  if (f == nullptr) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  vm::ResetHistory();
  vm::SetHistoryPath(g_path.c_str());
  vm::LoadHistory();
  std::vector<std::string> all = vm::ListHistory();
  if (all.size() > static_cast<size_t>(vm::kHistorySize)) __builtin_trap();
  // The first entry's opening characters as a prefix, so that matches happen.
  std::string prefix = all.empty() ? std::string("a") : all.front().substr(0, 3);
  vm::ListHistory(prefix.c_str());
  vm::AddHistory("fuzzed sentence");
  if (vm::ListHistory().empty()) __builtin_trap();
  return 0;
}
