// The Windows edge of date parsing: the user's short date format, which decides
// whether "3/4" means March 4 or April 3.
#pragma once

#include <cstddef>

namespace vm {

class DateFormatEdge {
 public:
  virtual ~DateFormatEdge() = default;
  // The first short date format of the user's default locale (for example
  // "M/d/yyyy") into out, capacity code units, always terminated. False when
  // Windows reports none, with its error code in error.
  virtual bool FirstShortDateFormat(char16_t* out, size_t capacity, int& error) = 0;
  // Windows' own; the native build reports "M/d/yyyy", as Wine's default locale does.
  static DateFormatEdge& Default();
};

}  // namespace vm
