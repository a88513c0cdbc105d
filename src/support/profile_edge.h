// The settings file's edge: the Windows profile functions ("GetPrivateProfileIntW",
// "GetPrivateProfileStringW", "WritePrivateProfileStringW") behind UTF-8 paths,
// sections, keys and values. The native build reads and writes the same INI form
// itself.
#pragma once

#include <cstddef>
#include <string>

namespace vm {

// The integer of section/key (a sign, then decimal digits; "0x" hexadecimal), or
// def when the file, the section or the key is missing or the value is empty.
int ProfileReadInt(const char* path, const char* section, const char* key, int def);

// The text of section/key, or def when it is missing; blanks around the value and
// one pair of enclosing quotes are dropped. At most capacity - 1 UTF-16 units are
// read (capacity being the size of the profile buffer, terminator included).
std::string ProfileReadString(const char* path, const char* section, const char* key, const char* def, size_t capacity);

// Stores key=value in section, creating the file, the section and the key as
// needed; every other line of the file stays as it was. A file this creates holds
// UTF-16 text, so that any character of a value survives. False when the file
// cannot be written.
bool ProfileWriteString(const char* path, const char* section, const char* key, const char* value);

}  // namespace vm
