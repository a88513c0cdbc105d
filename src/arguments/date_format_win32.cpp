// The user's short date format from Windows. EnumDateFormatsW hands each format
// to a callback without any context pointer, so the first one is caught in a
// file-level buffer and the callback stops the enumeration there.
#include <windows.h>

#include "arguments/date_format_edge.h"

namespace vm {

namespace {

wchar_t g_first[128];
bool g_got = false;

BOOL CALLBACK TakeFirstFormat(LPWSTR format) {
  size_t n = 0;
  while (format != nullptr && format[n] != L'\0' && n + 1 < sizeof g_first / sizeof g_first[0]) {
    g_first[n] = format[n];
    ++n;
  }
  g_first[n] = L'\0';
  g_got = true;
  return FALSE;  // only the first format counts
}

class Win32DateFormat final : public DateFormatEdge {
 public:
  bool FirstShortDateFormat(char16_t* out, size_t capacity, int& error) override;
};

}  // namespace

bool Win32DateFormat::FirstShortDateFormat(char16_t* out, size_t capacity, int& error) {
  g_got = false;
  // Stopping the enumeration from the callback is no failure; what counts is
  // whether a format arrived.
  EnumDateFormatsW(TakeFirstFormat, LOCALE_USER_DEFAULT, DATE_SHORTDATE);
  if (!g_got) {
    error = static_cast<int>(GetLastError());
    return false;
  }
  if (out == nullptr || capacity == 0) return false;
  size_t n = 0;
  while (g_first[n] != L'\0' && n + 1 < capacity) {
    out[n] = static_cast<char16_t>(g_first[n]);
    ++n;
  }
  out[n] = u'\0';
  return true;
}

DateFormatEdge& DateFormatEdge::Default() {
  static Win32DateFormat edge;
  return edge;
}

}  // namespace vm
