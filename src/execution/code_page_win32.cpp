/*
 * Converts in two calls: the first measures the UTF-16 units and the second fills a wide string of
 * that size. That string is then copied unit by unit into the result.
 */
#include <windows.h>

#include <climits>

#include "execution/code_page_edge.h"

namespace vm {

namespace {
class AnsiCodePage final : public CodePageEdge {
 public:
  std::u16string ToUtf16(std::string_view bytes) override {
    // An empty input, or one too long for the int length, gives an empty string, as does a failed
    // measurement.
    if (bytes.empty() || bytes.size() > INT_MAX) return std::u16string();
    int length = static_cast<int>(bytes.size());
    int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (units <= 0) return std::u16string();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), units);
    return std::u16string(wide.begin(), wide.end());
  }
};
}  // namespace

CodePageEdge& CodePageEdge::Default() {
  static AnsiCodePage codePage;
  return codePage;
}

}  // namespace vm
