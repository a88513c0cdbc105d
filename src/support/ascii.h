// ASCII text operations shared by every reader and matcher. Data files, typed
// sentences and the Windows names they are compared with are UTF-8 or ANSI text in
// which only A-Z and a-z have a case this program knows about: bytes from 0x80 up
// belong to multi-byte characters or a code page and are compared as they are, so
// that folding never splits or merges characters. Numbers are read the way the C
// library's decimal conversion reads them, except that a number too large for 32
// bits stops at the nearest bound instead of being undefined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vm {

// c with A-Z made lower case; every other byte as it is.
constexpr char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// text with A-Z made lower case.
std::string LowerAscii(std::string_view text);

// Byte order of the folded texts, compared as unsigned bytes: -1, 0 or 1. This is
// the order of the template tree's first words, which is binary-searched with it.
int CompareNoCase(const char* a, const char* b);
// The same over at most n bytes: 0 when the first n bytes agree (or both texts end
// together before that), so CompareNoCase(word, prefix, strlen(prefix)) orders a
// word against all words beginning with prefix.
int CompareNoCase(const char* a, const char* b, size_t n);

// Whole views, lengths included: a byte 0 inside a std::string is compared like
// any other byte and does not end the text.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// First occurrence of pattern in text, compared without case; nullptr for a null
// or empty pattern.
const char* FindNoCase(const char* text, const char* pattern);

// The decimal number at the start of text: white space (blank, tab, line feed,
// vertical tab, form feed, carriage return) is passed over, then one optional sign
// and the digits up to the first other byte are read; no digits (or a null text)
// give 0. A number beyond 32 bits gives INT32_MAX or INT32_MIN.
int32_t ReadDecimal(const char* text);

}  // namespace vm
