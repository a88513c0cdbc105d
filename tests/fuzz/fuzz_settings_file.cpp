// Bytes as a Config.ini, read by the settings reader (the native build's own INI
// reader stands where Windows' profile functions do).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "language/settings.h"
#include "support/log.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = "/tmp/fuzz_settings_" + std::to_string(getpid()) + ".ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fopen(g_path.c_str(), "wb");
  if (f == nullptr) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  vm::SetDebugLevel(-1);  // reading sets it from the file; keep the log quiet
  vm::ReadSettings(g_path.c_str());
  vm::SetDebugLevel(-1);
  return 0;
}
