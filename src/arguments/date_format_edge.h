// The Windows edge of date parsing: the user's short date format, which decides
// whether "3/4" means March 4 or April 3.
#pragma once

#include <cstddef>

namespace vm {

// The first short date format of the user's default locale (for example
// "M/d/yyyy") into out, capacity code units, always terminated. False when
// Windows reports none, with its error code in error.
bool FirstShortDateFormat(char16_t* out, size_t capacity, int& error);

#if !defined(_WIN32)
// The native stand-in reports this format ("M/d/yyyy" until set, as under
// Wine's default locale); nullptr makes it fail with error instead.
void SetFakeShortDateFormat(const char16_t* format, int error = 0);
#endif

}  // namespace vm
