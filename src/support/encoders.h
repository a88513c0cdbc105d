// Text encoders for the web: form encoding of a query value or form body, and
// Base64 for HTTP Basic credentials.
#pragma once

#include <cstddef>

namespace vm {

// Size of FormEncode's output buffer.
inline constexpr size_t kFormEncodeBuffer = 2000;

// Encodes text (UTF-8) into out (kFormEncodeBuffer bytes): blanks, CR and LF become
// "%20", bytes from 0x80 "%hh" in lower case, everything else stays. Stops early
// when the output nears the buffer's end. Returns the output length.
int FormEncode(const char* text, char* out);

// Standard Base64 with "=" padding; out needs 4 * ((count + 2) / 3) + 1 bytes.
// Returns the text's length.
int Base64Encode(const unsigned char* bytes, size_t count, char* out);

}  // namespace vm
