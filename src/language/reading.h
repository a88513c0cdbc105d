// The ranked readings of a sentence. Where the tree walk of the parser takes the
// first way through the template tree, this search tries them all: a "*" may
// end at any later word its pattern goes on with, the openings, fillers and
// closings of Words.xml may be passed over, and a colon may stand for the
// pattern word between two free parts ("sms tom: running late"). Each complete
// reading is cleaned (glue words, quotes, a time at the end of a free part) and
// scored; the best few are kept.
#pragma once

#include <cstdint>
#include <string>

#include "language/parse_session.h"
#include "language/template_tree.h"

namespace vm {

inline constexpr int kMaxReadingsKept = 5;
// Steps of the search per sentence; past it, the best reading found so far stands.
inline constexpr int kMaxReadingSteps = 20000;

struct Reading {
  CmdTemplate* tmpl;        // the template read, or nullptr for a program
  const char* commandLine;  // an indexed program's command line, else nullptr
  int argCount;
  int32_t types[kMaxArgs];            // ARG_ type of each argument (ARG_NONE: read, not used)
  char texts[kMaxArgs][kArgTextSize];  // the argument texts, cleaned
  int score;
  int matched;  // pattern words the sentence holds
  int passed;   // words passed over: openings, fillers, closings
  int refused;  // arguments whose type cannot take their text
  bool plain;   // the tree walk's own way: no word passed over, no colon standing in
};

struct Readings {
  int count;                          // readings kept, best first
  Reading best[kMaxReadingsKept];
  bool plainFound;                    // the first complete reading of the tree walk's way
  Reading plain;                      // that reading, with the best of its node's templates
  int steps;                          // search steps taken
};

// Every reading of words[0..count) (count up to kMaxWords), ranked.
void RankReadings(const char* const* words, int count, Readings& out);

// The most words at the start of words[0..count) that one phrase of the section
// spans (compared word by word without regard to case); 0 for none.
int SectionPhraseAt(int section, const char* const* words, int count);

// One line for whoever writes data: the score, the command, the pattern and the
// arguments as split ("  39  EMAIL  email * about *  [EMAIL_ADDRESS] tom
// [SUBJECT] the rota"), with how many pattern words and passed-over words
// and refusals made the score.
std::string DescribeReading(const Reading& reading);

// The number of words at words[0..count) that an Openings phrase of Words.xml
// spans, longest first, repeatedly ("velmarin please could you"); 0 for none.
int OpeningWords(const char* const* words, int count);

}  // namespace vm
