// Bounded copies and the UTF-8 / UTF-16 conversions. Written by hand so that the
// native build and the Windows build convert exactly alike.
#include "support/text.h"

#include <cstring>

namespace vm {

size_t CopyBoundedN(char* dst, size_t cap, const char* src, size_t srcLen) {
  if (dst == nullptr || cap == 0) return 0;
  size_t n = 0;
  if (src != nullptr) {
    // Reads no further than the loop it stands for would; the two may overlap.
    n = strnlen(src, srcLen < cap - 1 ? srcLen : cap - 1);
    memmove(dst, src, n);
  }
  dst[n] = '\0';
  return n;
}

size_t CopyBounded(char* dst, size_t cap, const char* src) {
  return CopyBoundedN(dst, cap, src, static_cast<size_t>(-1));
}

size_t AppendBounded(char* dst, size_t cap, const char* src) {
  if (dst == nullptr || cap == 0) return 0;
  size_t used = strnlen(dst, cap);
  if (used >= cap) {  // unterminated: terminate at the end and append nothing
    dst[cap - 1] = '\0';
    return 0;
  }
  return CopyBounded(dst + used, cap - used, src);
}

namespace {

// Decodes one UTF-8 sequence at s (n bytes available). Returns the code point and
// sets len; malformed input gives U+FFFD and consumes one byte.
char32_t DecodeUtf8(const unsigned char* s, size_t n, size_t& len) {
  len = 1;
  unsigned char c = s[0];
  if (c < 0x80) return c;
  int extra;
  char32_t cp;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    return 0xFFFD;
  }
  if (n < static_cast<size_t>(extra) + 1) return 0xFFFD;
  for (int i = 1; i <= extra; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  len = static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::u16string Utf8ToUtf16(const char* text, size_t maxUnits) {
  std::u16string out;
  if (text == nullptr) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t n = strlen(text);
  size_t i = 0;
  while (i < n) {
    size_t len;
    char32_t cp = DecodeUtf8(s + i, n - i, len);
    i += len;
    size_t need = cp >= 0x10000 ? 2 : 1;
    if (maxUnits != 0 && out.size() + need > maxUnits) break;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace vm
