// Text encoders: form encoding of a query value or form body, and Base64 (HTTP
// Basic credentials, the data-file envelope, the stored password).
#pragma once

#include <cstddef>
#include <string>

namespace vm {

// Size of FormEncode's output buffer.
inline constexpr size_t kFormEncodeBuffer = 2000;

// Encodes text (UTF-8) into out (kFormEncodeBuffer bytes): blanks, CR and LF become
// "%20", bytes from 0x80 "%hh" in lower case, everything else stays. Stops early
// when the output nears the buffer's end. Returns the output length.
int FormEncode(const char* text, char* out);

// Encodes text as one component of a form body or query ("name=COMPONENT&..."):
// letters, digits and "-._~" stay, every other byte becomes "%HH", so that "&",
// "=", "%" and "+" in a value arrive as they were typed. The whole text is
// encoded (the result is up to three times as long).
std::string FormEncodeComponent(const char* text);

// Bytes Base64Encode needs for count bytes, terminator included.
inline constexpr size_t Base64EncodedSize(size_t count) { return 4 * ((count + 2) / 3) + 1; }

// Standard Base64 with "=" padding into out (capacity bytes). Returns the text's
// length, or -1 with out emptied when it would not fit whole.
int Base64Encode(const unsigned char* bytes, size_t count, char* out, size_t capacity);

// Base64 as the data files and the settings file are read: stops at the first
// byte outside the alphabet ("=" included); a last group of 2 or 3 characters
// gives 1 or 2 bytes, a lone character none. Writes at most capacity bytes;
// returns the count.
size_t Base64Decode(const char* text, size_t textLen, unsigned char* out, size_t capacity);

}  // namespace vm
