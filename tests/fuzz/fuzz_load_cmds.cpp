// Plain catalogue text, enveloped under a fixed header and loaded as Cmds.xml, so
// that the fuzzer reaches the catalogue's state machine rather than the Base64.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "language/catalogue.h"
#include "language/envelope.h"
#include "support/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string plain(reinterpret_cast<const char*>(data), size);
  std::string file = vm::EnvelopeText(plain, "Fuzzed catalogue");
  FILE* f = fmemopen(file.data(), file.size(), "rb");
  if (f == nullptr) return 0;
  vm::LoadCmdsFrom(f, "Cmds.xml");
  fclose(f);
  return 0;
}
