// The word sections of "\Words.xml": words that keep a program out of the
// program index (NoInterest), leading words dropped from program names (Jump),
// the month and day names of date parsing, and the words the sentence parser
// may pass over: openings ("please", "could you"), fillers before a pattern
// word ("a", "the", "my"), closings ("please", "thanks"), glue in front of an
// argument ("the file", "re:"), and the verbs that start a program by name.
#pragma once

#include <cstddef>

namespace vm {

// The pool is shared by every section; the parser's sections made it grow past
// the 40 words the first four needed.
inline constexpr int kWordPoolSize = 200;
inline constexpr int kWordSize = 32;  // 31 bytes and the terminator

enum WordSection : int {
  WORDS_NO_INTEREST = 0,
  WORDS_JUMP = 1,
  WORDS_MONTH = 2,
  WORDS_DAYS = 3,
  WORDS_OPENINGS = 4,  // "Openings": phrases before a sentence's first pattern word
  WORDS_FILLERS = 5,   // "Fillers": words passed over in front of a pattern word
  WORDS_CLOSINGS = 6,  // "Closings": phrases after a sentence's last argument
  WORDS_GLUE = 7,      // "Glue": phrases cut from the front of an argument
  WORDS_LAUNCH = 8,    // "Launch": verbs in front of a program's name
  WORDS_SECTION_COUNT = 9,
};

// Clears the lists and reads path. 1, or -1 when the file cannot be opened
// or a line breaks the format (the lists keep what was read before it).
int LoadWords(const char* path);

// 1: name holds a NoInterest word and is not to be indexed (out untouched).
// 0: out (capacity bytes) receives name without its first matching Jump word.
int FilterProgramName(const char* name, char* out, size_t capacity);

// Word i of a section (month 0 = January, day 0 = Sunday), or nullptr.
const char* SectionWord(WordSection section, int index);
inline const char* MonthWord(int index) { return SectionWord(WORDS_MONTH, index); }
inline const char* DayWord(int index) { return SectionWord(WORDS_DAYS, index); }
// The number of words of a section.
int SectionSize(WordSection section);
// A number that changes whenever the lists are read again, for whoever keeps
// something made from them.
int WordsGeneration();

}  // namespace vm
