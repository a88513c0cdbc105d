// The system's 8-bit code page: older programs put file names on the clipboard
// in it, and the shell keeps the names of its recent-document shortcuts in it.
// Windows converts with the ANSI code page; the native build reads each byte as
// the Latin-1 character of that number, which agrees with the usual Western code
// page on every letter a test uses.
#pragma once

#include <string>
#include <string_view>

namespace vm {

class CodePageEdge {
 public:
  virtual ~CodePageEdge() = default;
  virtual std::u16string ToUtf16(std::string_view bytes) = 0;
  static CodePageEdge& Default();
};

}  // namespace vm
