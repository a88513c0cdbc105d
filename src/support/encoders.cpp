// Form encoding and Base64 encoding.
#include "support/encoders.h"

#include <cstdio>
#include <cstring>

namespace vm {

// Clears the whole buffer first, so a null text leaves it empty and returns 0.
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
      // A byte from 0x80 becomes "%" and its lower-case hex, e.g. 0xE9 gives "%e9".
      len += static_cast<size_t>(snprintf(out + len, kFormEncodeBuffer - len, "%s%x", "%", c));
    }
    // Room for one more escape and the terminator is kept at all times.
    if (len + 5 >= kFormEncodeBuffer) break;
  }
  // Each step adds at most three bytes and the loop breaks once len reaches 1995, so len stays at
  // most 1997 here.
  out[len] = '\0';
  return static_cast<int>(len);
}

std::string FormEncodeComponent(const char* text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (text == nullptr) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    const unsigned char c = *p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High nibble then low, upper case: "&" (0x26) gives "%26".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Six-bit value of a standard alphabet character, or -1 for any other byte.
int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

int Base64Encode(const unsigned char* bytes, size_t count, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return -1;
  // The first test keeps count to what capacity - 1 characters hold; e.g. capacity 9 allows 6
  // bytes, 8 characters plus terminator.
  if (count > (capacity - 1) / 4 * 3 || Base64EncodedSize(count) > capacity) {
    out[0] = '\0';
    return -1;
  }
  size_t o = 0;
  size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    // Three bytes form 24 bits, split into four 6-bit indexes from the top.
    unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = kAlphabet[v & 63];
  }
  size_t left = count - i;
  // One leftover byte gives two characters and "==", two give three and "=".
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

size_t Base64Decode(const char* text, size_t textLen, unsigned char* out, size_t capacity) {
  size_t n = 0;
  unsigned acc = 0;
  int bits = 0;
  for (size_t i = 0; i < textLen; ++i) {
    int v = Base64Value(static_cast<unsigned char>(text[i]));
    if (v < 0) break;
    // bits is at most 13 here, so the 24-bit mask drops only bits already written out.
    acc = ((acc << 6) | static_cast<unsigned>(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // A full out ends decoding, returning capacity.
      if (n == capacity) return n;
      out[n++] = static_cast<unsigned char>((acc >> bits) & 0xFF);
    }
  }
  return n;
}

}  // namespace vm
