// Raw file bytes through the envelope and the tagged-line operations, as every
// data-file reader takes them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "language/envelope.h"
#include "language/vocabulary.h"
#include "support/log.h"
#include "support/tagged_line.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // A zero size is passed as 1 because fmemopen may refuse a zero-length buffer; the string's
  // terminating null is then the only byte there is to read.
  FILE* f = fmemopen(bytes.data(), bytes.size() == 0 ? 1 : bytes.size(), "rb");
  if (f == nullptr) return 0;
  vm::EnvelopeFileReader reader(f);
  char* line;
  int number;
  while (reader.Next(line, number)) {
    char copy[vm::kDataLineBuffer];
    // The tag calls work on a local copy, so TrimLineEnd writes into it and not into the reader's
    // line.
    memcpy(copy, line, sizeof copy);
    vm::FindNoCase(copy, "<Command>");
    // Only a line with a value for <Type> goes on to the key lookup and the trim.
    if (char* v = vm::GetTagValue("<Type>", copy)) {
      vm::GetKeyByStr(v, vm::kCommandTypes);
      vm::TrimLineEnd(v);
    }
  }
  fclose(f);
  return 0;
}
