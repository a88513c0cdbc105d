// ASCII case folding, comparison and the saturating decimal read.
#include "support/ascii.h"

namespace vm {

namespace {

// Folded byte as an unsigned value, so that bytes from 0x80 up order after ASCII.
inline unsigned char Folded(char c) { return static_cast<unsigned char>(FoldAscii(c)); }

bool IsAtoiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldAscii(c);
  return out;
}

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = Folded(*a);
    unsigned char y = Folded(*b);
    if (x != y || x == 0) return x < y ? -1 : (x > y ? 1 : 0);
  }
}

int CompareNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Folded(a[i]);
    unsigned char y = Folded(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) break;
  }
  return 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

const char* FindNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || *pattern == '\0') return nullptr;
  for (const char* t = text; *t != '\0'; ++t) {
    size_t i = 0;
    while (pattern[i] != '\0' && t[i] != '\0' && FoldAscii(t[i]) == FoldAscii(pattern[i])) ++i;
    if (pattern[i] == '\0') return t;
    if (t[i] == '\0') return nullptr;  // the rest of text is shorter than pattern
  }
  return nullptr;
}

int32_t ReadDecimal(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsAtoiSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The magnitude is gathered in 64 bits and stops growing at the bound, so no
  // number of digits can overflow it.
  const int64_t bound = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
  int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude >= bound) {
      magnitude = bound;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace vm
