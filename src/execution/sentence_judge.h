// The program's answers to the parser's questions about the words of a
// reading: is this a time the time reader reads, an expression the calculator
// evaluates, a contact, a web address, a language? Nothing here asks the user
// or shows anything: the readings it judges may be thrown away.
#pragma once

#include <cstdint>

#include "language/argument_judge.h"

namespace vm {

class SentenceJudge final : public ArgumentJudge {
 public:
  ArgFit Fit(int32_t type, const char* text) override;
  int TrailingTimeWords(const char* const* words, int count) override;
};

}  // namespace vm
