// Native stand-in for the user's short date format: the English (United States)
// one that Wine's default locale also has.
#include "arguments/date_format_edge.h"

namespace vm {

namespace {
class UnitedStatesDates final : public DateFormatEdge {
 public:
  bool FirstShortDateFormat(char16_t* out, size_t capacity, int&) override {
    if (out == nullptr || capacity == 0) return false;
    const char16_t format[] = u"M/d/yyyy";
    size_t n = 0;
    for (; format[n] != u'\0' && n + 1 < capacity; ++n) out[n] = format[n];
    out[n] = u'\0';
    return true;
  }
};
}  // namespace

DateFormatEdge& DateFormatEdge::Default() {
  static UnitedStatesDates edge;
  return edge;
}

}  // namespace vm
