// Small text helpers shared by every module: the one bounded copy used for all
// fixed buffers, and the UTF-8 <-> UTF-16 conversions done at each Windows call.
#pragma once

#include <cstddef>
#include <string>

namespace vm {

// Copies at most cap-1 bytes of src into dst and always terminates it (when cap > 0).
// Returns the number of bytes copied. A null src copies nothing.
size_t CopyBounded(char* dst, size_t cap, const char* src);

// Same, but copies at most srcLen bytes of src.
size_t CopyBoundedN(char* dst, size_t cap, const char* src, size_t srcLen);

// Appends src behind the text already in dst, never writing past cap bytes.
size_t AppendBounded(char* dst, size_t cap, const char* src);

// UTF-8 to UTF-16 code units. Malformed sequences become U+FFFD, as the Windows
// conversion does. At most maxUnits code units are produced (0 = no limit).
std::u16string Utf8ToUtf16(const char* text, size_t maxUnits = 0);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace vm
