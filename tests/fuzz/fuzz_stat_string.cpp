// Arbitrary text as the registry string "Stat": read into the counters, written
// back, and the written form read again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "language/usage_stats.h"
#include "support/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(-1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int words = vm::ParseStat(text.c_str());
  if (words < 0 || words > vm::kStatWords) __builtin_trap();
  vm::g_StatWords[2] = 9999;
  std::string written = vm::FormatStat();
  // What the registry value holds: at most 259 upper-case hexadecimal digits.
  if (written.size() > 259 || written.size() < 12 || (written.size() - 12) % 5 != 0) __builtin_trap();
  for (char c : written) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) __builtin_trap();
  }
  if (vm::ParseStat(written.c_str()) != 3) __builtin_trap();
  if (vm::FormatStat() != written) __builtin_trap();
  return 0;
}
