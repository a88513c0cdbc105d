// The four word sections of "\Words.xml": words that keep a program out of the
// program index (NoInterest), leading words dropped from program names (Jump),
// and the month and day names of date parsing.
#pragma once

#include <cstddef>

namespace vm {

inline constexpr int kWordPoolSize = 40;
inline constexpr int kWordSize = 32;  // 31 bytes and the terminator

enum WordSection : int { WORDS_NO_INTEREST = 0, WORDS_JUMP = 1, WORDS_MONTH = 2, WORDS_DAYS = 3 };

// Clears the four lists and reads path. 1, or -1 when the file cannot be opened
// or a line breaks the format (the lists keep what was read before it).
int LoadWords(const char* path);

// 1: name holds a NoInterest word and is not to be indexed (out untouched).
// 0: out (capacity bytes) receives name without its first matching Jump word.
int FilterProgramName(const char* name, char* out, size_t capacity);

// Word i of a section (month 0 = January, day 0 = Sunday), or nullptr.
const char* SectionWord(WordSection section, int index);
inline const char* MonthWord(int index) { return SectionWord(WORDS_MONTH, index); }
inline const char* DayWord(int index) { return SectionWord(WORDS_DAYS, index); }

}  // namespace vm
