/*
 * Converts the logic's UTF-8 into the UTF-16 the small windows show: it cuts text to a limit in
 * units without splitting a surrogate pair, and ResultWindowText also turns every line break into
 * CR LF.
 */
#include "app/dialog_text.h"

#include <utility>

#include "support/text.h"

namespace vm {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::u16string CutToUnits(std::u16string text, size_t maxUnits) {
  if (text.size() <= maxUnits) return text;
  size_t n = maxUnits;
  // Example: with maxUnits 3 and a pair at units 2 and 3, text[2] is a high surrogate, so n drops
  // to 2 and the whole pair goes; the result can be one unit shorter than maxUnits.
  if (n > 0 && IsHighSurrogate(text[n - 1])) --n;
  text.resize(n);
  return text;
}

std::u16string CutToUnits(const char* utf8, size_t maxUnits) {
  return CutToUnits(Utf8ToUtf16(utf8 != nullptr ? utf8 : ""), maxUnits);
}

std::u16string ResultWindowText(const char* utf8) {
  const std::u16string kept = CutToUnits(utf8, kResultTextMax);
  std::u16string shown;
  // The extra eighth leaves room for the CR added before each LF.
  shown.reserve(kept.size() + kept.size() / 8);
  for (size_t i = 0; i < kept.size(); ++i) {
    const char16_t c = kept[i];
    if (c == u'\r') {
      // CR LF and a lone CR alike become one CR LF.
      shown += u"\r\n";
      if (i + 1 < kept.size() && kept[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      shown += u"\r\n";
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

}  // namespace vm
