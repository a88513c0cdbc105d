// Plain lang.xml text, enveloped under a fixed header and read by LoadStringsFrom,
// so that the fuzzer reaches the string table's state machine and its declared
// count rather than the Base64. Every id that made it into the table is looked
// up again, narrow and wide.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "language/envelope.h"
#include "language/string_table.h"
#include "support/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string plain(reinterpret_cast<const char*>(data), size);
  std::string file = vm::EnvelopeText(plain, "Fuzzed string table");
  FILE* f = fmemopen(file.data(), file.size(), "rb");
  if (f == nullptr) return 0;
  if (vm::LoadStringsFrom(f, "lang.xml") == 1) {
    for (int id : {0, 1, 50001, 50020, 50058, -1}) {
      const char* text = vm::GetString(id);
      if (text != nullptr && vm::GetStringW(id) == nullptr) __builtin_trap();
      char out[32];
      vm::FormatString(out, sizeof out, id, {"name", 3, -7});
    }
  }
  fclose(f);
  vm::FreeStrings();
  return 0;
}
