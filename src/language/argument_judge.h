// What the sentence parser asks about the words it is about to put into an
// argument, so that it can rank the readings of a sentence. The answers come
// from the layers above the parser (the time reader, the calculator, the
// contacts, the address test); the program's start-up puts an implementation in
// place. Without one every text is a plain fit and no words say when, and the
// parser reads sentences as its tree alone allows.
//
// A judge must not ask the user anything or change what it is shown: the parser
// asks about readings it may throw away.
#pragma once

#include <cstdint>

namespace vm {

enum class ArgFit : int {
  Refused = -1,  // the type cannot take this text (no time, no expression, ...)
  Plain = 0,     // nothing speaks for or against it
  Good = 1,      // the text is plainly of the type (a contact, a time, a web address)
};

class ArgumentJudge {
 public:
  virtual ~ArgumentJudge() = default;
  // How well text (UTF-8) serves an argument of ARG_ type.
  virtual ArgFit Fit(int32_t type, const char* text) = 0;
  // How many of the last words of words[0..count) say when ("on friday",
  // "next thursday at 4pm"); 0 when they do not end in a time.
  virtual int TrailingTimeWords(const char* const* words, int count) = 0;
};

}  // namespace vm
