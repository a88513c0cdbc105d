// Typed text through the calculator, as the command bar hands it over: any bytes up
// to the first NUL, the result written into a buffer of the size the callers use
// and into one too small for most results.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "execution/calculator.h"
#include "support/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size heap copy, so that any read behind the text's end is caught.
  char* text = static_cast<char*>(malloc(size + 1));
  if (text == nullptr) return 0;
  memcpy(text, data, size);
  text[size] = '\0';

  char out[vm::kCalcOutMax];
  int rc = vm::CalcEvaluate(text, out, sizeof out);
  if (rc != 1 && rc != -1) abort();
  if (memchr(out, '\0', sizeof out) == nullptr) abort();
  if ((rc == -1) != (strcmp(out, "Calc error") == 0)) abort();

  char small[4];
  if (vm::CalcEvaluate(text, small, sizeof small) != rc) abort();
  // "rnd(" may move on when the clock's second does; everything else repeats.
  bool mayVary = memchr(text, 'r', size) != nullptr || memchr(text, 'R', size) != nullptr;
  if (!mayVary && strncmp(small, out, sizeof small - 1) != 0) abort();
  if (vm::CalcEvaluate(text, nullptr, 0) != rc) abort();
  free(text);
  return 0;
}
