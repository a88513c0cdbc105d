// Form encoding and Base64 encoding.
#include "support/encoders.h"

#include <cstdio>
#include <cstring>

namespace vm {

int FormEncode(const char* text, char* out) {
  memset(out, 0, kFormEncodeBuffer);
  if (text == nullptr) return 0;
  size_t len = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    unsigned char c = *p;
    if (c == '\r' || c == '\n' || c == ' ') {
      memcpy(out + len, "%20", 3);
      len += 3;
    } else if (c < 0x80) {
      out[len++] = static_cast<char>(c);
    } else {
      len += static_cast<size_t>(snprintf(out + len, kFormEncodeBuffer - len, "%s%x", "%", c));
    }
    // Room for one more escape and the terminator is kept at all times.
    if (len + 5 >= kFormEncodeBuffer) break;
  }
  out[len] = '\0';
  return static_cast<int>(len);
}

int Base64Encode(const unsigned char* bytes, size_t count, char* out) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t o = 0;
  size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = kAlphabet[v & 63];
  }
  size_t left = count - i;
  if (left > 0) {
    unsigned v = bytes[i] << 16;
    if (left == 2) v |= bytes[i + 1] << 8;
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out[o++] = '=';
  }
  out[o] = '\0';
  return static_cast<int>(o);
}

}  // namespace vm
