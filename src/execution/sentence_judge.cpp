// How a text fits an argument type, as the verifiers would see it, without
// their questions: a name that several contacts share is a good name here,
// although the verifier would ask which one is meant.
#include "execution/sentence_judge.h"

#include <cstring>

#include "arguments/contacts.h"
#include "arguments/language_table.h"
#include "arguments/split_list.h"
#include "arguments/time_parser.h"
#include "arguments/verifiers.h"
#include "execution/calculator.h"
#include "language/vocabulary.h"
#include "support/files_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

namespace {

// Names are short: more words than this are a sentence, not a person.
constexpr int kMostNameWords = 3;

int WordCount(const char* text) {
  int words = 0;
  bool inWord = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const bool blank = *p == ' ' || *p == '\t';
    if (!blank && !inWord) ++words;
    inWord = !blank;
  }
  return words;
}

bool IsContact(const char* name) {
  ContactLookup* lookup = Seam<ContactLookup>::Current();
  if (lookup == nullptr) return false;
  const ContactEntry* found[kContactMatchMax];
  return FindContactsByName(*lookup, name, found, kContactMatchMax) > 0;
}

// One person: an address, a number (for a phone), a known contact, or a few
// words that could be a name.
ArgFit PersonFit(const char* piece, bool phone) {
  if (strchr(piece, '@') != nullptr) return phone ? ArgFit::Refused : ArgFit::Good;
  if (phone && IsPhoneNumber(piece) != 0) return ArgFit::Good;
  if (IsContact(piece)) return ArgFit::Good;
  return WordCount(piece) <= kMostNameWords ? ArgFit::Plain : ArgFit::Refused;
}

// "john;mary, bob": every piece must be a person; all good is good.
ArgFit PeopleFit(const char* text, bool phone) {
  char work[kArgTextSize];
  CopyBounded(work, sizeof work, text);
  char* pieces[kMaxListPieces];
  const int count = SplitList(work, pieces);
  if (count == 0) return ArgFit::Refused;
  ArgFit all = ArgFit::Good;
  for (int i = 0; i < count; ++i) {
    const ArgFit fit = PersonFit(pieces[i], phone);
    if (fit == ArgFit::Refused) return fit;
    if (fit == ArgFit::Plain) all = ArgFit::Plain;
  }
  return all;
}

bool LooksLikePath(const char* text) {
  return strchr(text, '\\') != nullptr || strchr(text, '/') != nullptr || strchr(text, '.') != nullptr ||
         strchr(text, ':') != nullptr;
}

}  // namespace

ArgFit SentenceJudge::Fit(int32_t type, const char* text) {
  if (text == nullptr || text[0] == '\0') return ArgFit::Refused;
  switch (type) {
    case ARG_TIME: {
      TimeFields parsed{};
      return ParseTime(text, &parsed, 1) == 1 ? ArgFit::Good : ArgFit::Refused;
    }
    case ARG_CALC_INPUT:
      return CalcEvaluate(text, nullptr, 0) == 1 ? ArgFit::Good : ArgFit::Refused;
    case ARG_URL:
      return IsUrl(text) == 1 ? ArgFit::Good : ArgFit::Refused;
    case ARG_FILE:
      // Words may name a file too ("the last file"): only a path that exists is good.
      return LooksLikePath(text) && PathExists(text) ? ArgFit::Good : ArgFit::Plain;
    case ARG_LANG_SOURCE:
    case ARG_LANG_DEST:
      return LanguageIndexByName(text) >= 0 ? ArgFit::Good : ArgFit::Refused;
    case ARG_EMAIL_ADDRESS:
    case ARG_CONTACT_PERSON:
      return PeopleFit(text, false);
    case ARG_PHONE:
      return PeopleFit(text, true);
    default:
      return ArgFit::Plain;
  }
}

int SentenceJudge::TrailingTimeWords(const char* const* words, int count) {
  return vm::TrailingTimeWords(words, count);
}

}  // namespace vm
