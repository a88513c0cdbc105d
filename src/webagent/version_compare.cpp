#include "webagent/version_compare.h"

#include <cstring>
#include <string_view>

namespace vm {

namespace {

bool AllDigits(std::string_view part) {
  if (part.empty()) return false;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Two digit runs by value, without converting: leading zeros dropped, then the
// longer run is the larger number, and runs of one length compare byte by byte.
int CompareNumbers(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

std::string_view NextPart(std::string_view& rest) {
  const size_t dot = rest.find('.');
  std::string_view part = rest.substr(0, dot);
  rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  return part;
}

}  // namespace

int CompareVersions(const char* a, const char* b) {
  std::string_view ra = a != nullptr ? a : "";
  std::string_view rb = b != nullptr ? b : "";
  bool moreA = !ra.empty(), moreB = !rb.empty();
  while (moreA && moreB) {
    moreA = ra.find('.') != std::string_view::npos;
    moreB = rb.find('.') != std::string_view::npos;
    const std::string_view pa = NextPart(ra);
    const std::string_view pb = NextPart(rb);
    int c = AllDigits(pa) && AllDigits(pb) ? CompareNumbers(pa, pb) : pa.compare(pb);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (moreA == moreB) return 0;
  return moreA ? 1 : -1;
}

}  // namespace vm
