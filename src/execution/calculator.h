// The calculator: arithmetic sentences such as "2*(3+4)" or "sin(30)".
#pragma once

#include <cstddef>

namespace vm {

// Size of a result text buffer that always suffices.
inline constexpr size_t kCalcOutMax = 64;

// Evaluates text (angles in degrees). 1 when it evaluates, -1 when not; a failure
// is logged at level 3. When out is given (capacity bytes, cut to fit) it receives
// the result or "Calc error". Whole numbers print as integers ("%d") while a 64-bit
// integer holds them, beyond that in the shortest scientific form that reads back
// ("1e+20"); other values print with "%f" ("0.500000", "inf", "nan").
int CalcEvaluate(const char* text, char* out, size_t capacity);

}  // namespace vm
