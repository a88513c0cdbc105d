// The calculator: arithmetic sentences such as "2*(3+4)" or "sin(30)".
#pragma once

#include <cstddef>

namespace vm {

// Size of a result text buffer that always suffices.
inline constexpr size_t kCalcOutMax = 64;

// Evaluates text. 1 when it evaluates, -1 when not; when out is given (capacity
// bytes) it receives the result ("%d" for whole numbers, "%f" otherwise) or
// "Calc error".
int CalcEvaluate(const char* text, char* out, size_t capacity);

}  // namespace vm
