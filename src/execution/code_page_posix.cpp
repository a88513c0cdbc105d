/*
 * Maps each byte to the UTF-16 unit of the same number, reading it unsigned so bytes above 127
 * become U+0080 to U+00FF.
 */
#include "execution/code_page_edge.h"

namespace vm {

namespace {
class Latin1 final : public CodePageEdge {
 public:
  std::u16string ToUtf16(std::string_view bytes) override {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
  }
};
}  // namespace

CodePageEdge& CodePageEdge::Default() {
  static Latin1 codePage;
  return codePage;
}

}  // namespace vm
