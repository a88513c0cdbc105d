// Native stand-in for the user's short date format: whatever the tests set.
#include <string>

#include "arguments/date_format_edge.h"

namespace vm {

namespace {
std::u16string g_format = u"M/d/yyyy";
bool g_fails = false;
int g_error = 0;
}  // namespace

bool FirstShortDateFormat(char16_t* out, size_t capacity, int& error) {
  if (g_fails) {
    error = g_error;
    return false;
  }
  if (out == nullptr || capacity == 0) return false;
  size_t n = g_format.size() < capacity ? g_format.size() : capacity - 1;
  g_format.copy(out, n);
  out[n] = u'\0';
  return true;
}

void SetFakeShortDateFormat(const char16_t* format, int error) {
  g_fails = format == nullptr;
  g_format = format != nullptr ? format : u"";
  g_error = error;
}

}  // namespace vm
