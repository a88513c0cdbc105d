// The built-in table of Windows language identifiers with their lower-case
// English names and the two-letter codes the translation service understands.
// Translation commands find a typed language by part of its name ("french",
// "swiss") and keyboard layouts find theirs by identifier.
#pragma once

#include <cstdint>

namespace vm {

struct LanguageRow {
  int32_t id;        // Windows language identifier; -1 marks the end of the table
  const char* name;  // lower case, ending in one blank ("russian ")
  const char* code;  // ISO 639-1 style, possibly empty
};

// Rows in the table, end mark not counted.
inline constexpr int kLanguageRows = 107;

// Row index, or nullptr outside 0 .. kLanguageRows-1.
const LanguageRow* LanguageRowAt(int index);

// The first row whose name contains name (compared in lower case, at most 63
// bytes of it); -1 when none does or name is empty.
int LanguageIndexByName(const char* name);

// The first row with exactly this identifier, or -1.
int LanguageIndexById(int32_t identifier);

// The code of LanguageIndexByName(name) (possibly empty), or nullptr.
const char* LanguageCode(const char* name);

// The other language of a translation: the code of the first installed keyboard
// layout (in the system's order) whose language has a row of its own and is not
// the row of name. nullptr when name has no row or no layout qualifies.
const char* OtherKeyboardLanguageCode(const char* name);

}  // namespace vm
