// The ranked readings of a sentence: a depth-first search over the template
// tree that, unlike the parser's walk, comes back to try the other ways.
//
// At each node the search tries, in this order: the children whose word is the
// next typed word; the "*" children, each ending at every later word that the
// pattern goes on with (earliest first); the opening phrases before a
// sentence's first pattern word, and a filler word in front of a pattern word,
// passed over. Trying the walk's own choices first means that the first
// complete reading found without passing anything over is the walk's reading.
//
// A complete reading is cleaned and scored (the weights are below). The score of the
// part read so far plus the most the rest of the sentence could add bounds what
// a branch can reach, so branches that cannot beat the kept readings are left,
// and a step budget bounds the whole search.
#include "language/reading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/argument_judge.h"
#include "language/catalogue.h"
#include "language/vocabulary.h"
#include "language/words.h"
#include "support/ascii.h"
#include "support/seam.h"
#include "support/tagged_line.h"
#include "support/text.h"

namespace vm {

namespace {

// The score of a reading: pattern words count most, so that the pattern that
// says most about a sentence wins; an argument's fit to its type decides
// between ways of cutting the same words; every word passed over costs a little.
constexpr int kPatternWord = 10;  // a word of the pattern in the sentence
constexpr int kColonWord = 6;     // a colon standing for a pattern word
constexpr int kPassedWord = -1;   // a word of an opening or a closing passed over
constexpr int kFillerWord = -2;   // a filler passed over in front of a pattern word
constexpr int kGoodFit = 4;
constexpr int kRefusedFit = -15;

constexpr int kMaxTemplatesAtEnd = 8;
// No opening or closing of more words than these is looked for in an argument's words.
constexpr int kLongestOpening = 5;
constexpr int kLongestClosing = 5;
static_assert(kMaxWords < 64, "the places of a sentence fit the bits of one word");

bool IsStar(const WordNode* node) { return node->Word[0] == '*' && node->Word[1] == '\0'; }
bool EndsPattern(const WordNode* node) { return node->pTmplEntry != nullptr; }

bool IsTrailingMark(char c) { return c == ',' || c == ':' || c == ';' || c == '?' || c == '!' || c == '.'; }

// A typed word is a word of a pattern or a section without regard to case, also
// with one mark of punctuation after it ("reminder:", "number?", "velmarin,").
bool TypedIs(const char* typed, std::string_view word) {
  if (word.empty() || FoldAscii(typed[0]) != FoldAscii(word[0])) return false;
  const size_t n = strlen(typed);
  if (n == word.size()) return EqualsNoCase(std::string_view(typed, n), word);
  return n == word.size() + 1 && IsTrailingMark(typed[n - 1]) && EqualsNoCase(std::string_view(typed, n - 1), word);
}

// The phrases of each section by their first word, folded, and by its first
// letter, so that a typed word finds the few phrases it begins without trying
// the others. Made
// again whenever Words.xml is read again.
class SectionIndex {
 public:
  // The most words a phrase of the section spans at the start of words[0..count).
  int Longest(WordSection section, const char* const* words, int count) {
    if (count <= 0) return 0;
    Refresh();
    char key[kNodeWordSize];
    size_t n = 0;
    for (const char* w = words[0]; *w != '\0'; ++w) {
      if (n + 1 == sizeof key) return 0;  // longer than any word of a section
      key[n++] = FoldAscii(*w);
    }
    int best = Scan(section, std::string_view(key, n), words, count);
    // "velmarin,": the word without its mark may begin a phrase too.
    if (n > 1 && IsTrailingMark(key[n - 1])) {
      const int bare = Scan(section, std::string_view(key, n - 1), words, count);
      if (bare > best) best = bare;
    }
    return best;
  }

 private:
  struct Group {
    std::string first;                             // the first word of the phrases, folded
    std::vector<std::vector<std::string>> phrases;  // each phrase's words after its first
  };

  int Scan(WordSection section, std::string_view first, const char* const* words, int count) const {
    const Group* at = nullptr;
    for (const Group& g : bySection_[section][static_cast<unsigned char>(first[0])]) {
      if (g.first == first) {
        at = &g;
        break;
      }
    }
    if (at == nullptr) return 0;
    int best = 0;
    for (const std::vector<std::string>& rest : at->phrases) {
      const int n = 1 + static_cast<int>(rest.size());
      if (n <= best || n > count) continue;
      int k = 0;
      while (k < static_cast<int>(rest.size()) && TypedIs(words[1 + k], rest[static_cast<size_t>(k)])) ++k;
      if (k == static_cast<int>(rest.size())) best = n;
    }
    return best;
  }

  void Refresh() {
    if (generation_ == WordsGeneration()) return;
    generation_ = WordsGeneration();
    for (int s = 0; s < WORDS_SECTION_COUNT; ++s) {
      for (std::vector<Group>& groups : bySection_[s]) groups.clear();
      for (int i = 0; const char* phrase = SectionWord(static_cast<WordSection>(s), i); ++i) {
        const char* p = phrase;
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end != '\0' && *end != ' ') ++end;
        if (end == p) continue;
        std::string first = LowerAscii(std::string_view(p, static_cast<size_t>(end - p)));
        std::vector<std::string> rest;
        for (const char* q = end;;) {
          while (*q == ' ') ++q;
          if (*q == '\0') break;
          const char* e = q;
          while (*e != '\0' && *e != ' ') ++e;
          rest.emplace_back(q, static_cast<size_t>(e - q));
          q = e;
        }
        std::vector<Group>& groups = bySection_[s][static_cast<unsigned char>(first[0])];
        auto at = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.first == first; });
        if (at == groups.end()) at = groups.insert(groups.end(), Group{first, {}});
        at->phrases.push_back(std::move(rest));
      }
    }
  }

  int generation_ = -1;
  std::vector<Group> bySection_[WORDS_SECTION_COUNT][256];  // by the first letter of the first word
};

SectionIndex g_sections;

int SectionPhrase(WordSection section, const char* const* words, int count) {
  return g_sections.Longest(section, words, count);
}

// The words of a run of filler phrases at the start of words[0..count).
int FillerRun(const char* const* words, int count) {
  int used = 0;
  for (;;) {
    const int n = SectionPhrase(WORDS_FILLERS, words + used, count - used);
    if (n == 0) return used;
    used += n;
  }
}

// The first-level node of a typed word, also with a mark after it.
WordNode* FirstNodeOf(const char* typed) {
  if (WordNode* node = FindFirstWord(typed)) return node;
  const size_t n = strlen(typed);
  if (n < 2 || n > kNodeWordSize || !IsTrailingMark(typed[n - 1])) return nullptr;
  char bare[kNodeWordSize + 1];
  CopyBoundedN(bare, sizeof bare, typed, n - 1);
  return FindFirstWord(bare);
}

bool CommandTakesTime(int32_t command) {
  if (command < 0 || command >= kNumCommands) return false;
  const CommandDef& c = g_Commands[command];
  for (int a = 0; a < c.NumOfArgs && a < kMaxArgs; ++a) {
    for (int k = 0; k < kMaxTypesPerArg && c.Args[a].Type[k] != ARG_NONE; ++k) {
      if (c.Args[a].Type[k] == ARG_TIME) return true;
    }
  }
  return false;
}

// Types whose words are taken as they stand: nothing is cut from them.
bool KeepsItsWords(int32_t type) {
  return type == ARG_TIME || type == ARG_CALC_INPUT || type == ARG_URL || type == ARG_FILE || type == ARG_USER_CMD ||
         type == ARG_NONE;
}

// The words that lead into a free part of one type in every pattern of a
// command ("with" a person, "about" a subject, "on" a time, for meetings):
// where a free part holds one of them and the reading has no part of that type,
// the words after it are that part ("meeting with sue, ken about hiring").
// Words that lead into parts of several types, and a pattern's first word, are
// no markers. Made per command from the templates, again when they are re-read.
struct Marker {
  std::string word;
  int32_t type;
};

class Markers {
 public:
  const std::vector<Marker>& Of(int32_t command) {
    if (generation_ != TreeGeneration()) {
      for (auto& list : lists_) list.clear();
      for (auto& made : made_) made = false;
      generation_ = TreeGeneration();
    }
    if (command < 0 || command >= kNumCommands) return lists_[0];
    if (!made_[command]) Make(command);
    return lists_[command];
  }

 private:
  void Make(int32_t command) {
    made_[command] = true;
    std::vector<Marker> seen;
    std::vector<std::string> ambiguous;
    for (int i = 0; i < TemplateCount(); ++i) {
      const CmdTemplate* t = TemplateRecord(i);
      if (t == nullptr || t->command != command) continue;
      std::vector<std::string> before;  // the alternatives of the place before
      std::vector<std::string> place;
      bool group = false;
      int position = 0;
      int star = 0;
      for (const std::string& token : PatternTokens(t->text)) {
        if (token[0] == '[') {
          group = true;
          place.clear();
          continue;
        }
        if (token[0] == '|') continue;
        if (token[0] != ']') {
          if (!group) place.assign(1, token);
          else place.push_back(token);
          if (group) continue;
        }
        group = false;
        if (place.size() == 1 && place[0] == "*") {
          const int32_t type = star < kMaxArgs ? t->argTypes[star] : ARG_NONE;
          ++star;
          if (position > 1 && type != ARG_NONE) {
            for (const std::string& w : before) Note(seen, ambiguous, w, type);
          }
        }
        before = place;
        ++position;
      }
    }
    for (const Marker& m : seen) {
      bool unclear = false;
      for (const std::string& a : ambiguous) unclear |= a == m.word;
      if (!unclear) lists_[command].push_back(m);
    }
  }

  static void Note(std::vector<Marker>& seen, std::vector<std::string>& ambiguous, const std::string& word,
                   int32_t type) {
    if (word == "*") return;
    for (const Marker& m : seen) {
      if (m.word == word) {
        if (m.type != type) ambiguous.push_back(word);
        return;
      }
    }
    seen.push_back(Marker{word, type});
  }

  int generation_ = -1;
  std::vector<Marker> lists_[kNumCommands];
  bool made_[kNumCommands] = {};
};

Markers g_markers;

struct Span {
  int first;
  int end;  // one past the last word
};

// The choices made on the way down to a node.
struct Partial {
  int argCount = 0;
  Span spans[kMaxArgs] = {};
  bool colonEnds[kMaxArgs] = {};  // the span's last word ends in a colon that stood for a pattern word
  int matched = 0;
  int colons = 0;
  int passed = 0;   // opening words
  int fillers = 0;  // filler words

  bool Plain() const { return colons == 0 && passed == 0 && fillers == 0; }
  int Score() const {
    return matched * kPatternWord + colons * kColonWord + passed * kPassedWord + fillers * kFillerWord;
  }
};

class Search {
 public:
  Search(const char* const* words, int count, Readings& out) : words_(words), n_(count), out_(out) {
    // What the sections say of each place is asked often and found once, when
    // first asked (-1: not yet).
    for (int i = 0; i < n_; ++i) {
      opening_[i] = fillers_[i] = closing_[i] = glue_[i] = -1;
      fold_[i] = FoldAscii(words_[i][0]);
      length_[i] = strlen(words_[i]);
      byLetter_[static_cast<unsigned char>(fold_[i])] |= uint64_t{1} << i;
    }
  }

  void Run() {
    Partial p;
    Expand(nullptr, 0, p);
  }

 private:
  // TypedIs for word i of the sentence, with what is known of it.
  bool TypedIsAt(int i, std::string_view word) const {
    if (word.empty() || fold_[i] != FoldAscii(word[0])) return false;
    const size_t n = length_[i];
    if (n == word.size()) return EqualsNoCase(std::string_view(words_[i], n), word);
    return n == word.size() + 1 && IsTrailingMark(words_[i][n - 1]) &&
           EqualsNoCase(std::string_view(words_[i], n - 1), word);
  }

  // True when a run of fillers at e leads to a place where the pattern goes on.
  bool FillersLeadTo(int e, uint64_t goesOn) {
    const int filler = Fillers(e);
    return filler > 0 && e + filler < n_ && (goesOn >> (e + filler) & 1) != 0;
  }

  template <class Find>
  static int Memo(int* memo, int i, Find find) {
    if (memo[i] < 0) memo[i] = find();
    return memo[i];
  }
  int Fillers(int i) {
    return Memo(fillers_, i, [&] { return FillerRun(words_ + i, n_ - i); });
  }
  int Glue(int i) {
    return Memo(glue_, i, [&] { return SectionPhrase(WORDS_GLUE, words_ + i, n_ - i); });
  }
  bool ClosesSentence(int i) {
    return Memo(closing_, i, [&] { return SectionPhrase(WORDS_CLOSINGS, words_ + i, n_ - i) == n_ - i ? 1 : 0; }) == 1;
  }

  // node: the last pattern node matched, nullptr before the first; i: the next word.
  void Expand(const WordNode* node, int i, Partial& p) {
    if (++out_.steps > kMaxReadingSteps || Hopeless(p, i)) return;
    if (node != nullptr && node->Command != nullptr) CompleteProgram(node, i, p);
    if (i == n_) {
      if (node != nullptr && EndsPattern(node)) Complete(node, p, 0);
      return;
    }
    if (node == nullptr) {
      if (WordNode* first = FirstNodeOf(words_[i])) Matched(first, i, p);
      if (WordNode* star = FindFirstWord("*")) Star(star, i, p);
      const int opening = Memo(opening_, i, [&] { return SectionPhrase(WORDS_OPENINGS, words_ + i, n_ - i); });
      if (opening > 0 && i + opening < n_) {
        p.passed += opening;
        Expand(nullptr, i + opening, p);
        p.passed -= opening;
      }
    } else {
      for (const WordNode* c = node->pChild; c != nullptr; c = c->pNeighbor) {
        if (!IsStar(c) && TypedIsAt(i, c->Word)) Matched(c, i, p);
      }
      for (const WordNode* c = node->pChild; c != nullptr; c = c->pNeighbor) {
        if (IsStar(c)) Star(c, i, p);
      }
      if (EndsPattern(node) && ClosesSentence(i)) Complete(node, p, n_ - i);
    }
    const int filler = Fillers(i);
    if (filler > 0 && i + filler < n_ && GoesOnWith(node, words_[i + filler])) {
      p.fillers += filler;
      Expand(node, i + filler, p);
      p.fillers -= filler;
    }
  }

  void Matched(const WordNode* c, int i, Partial& p) {
    ++p.matched;
    Expand(c, i + 1, p);
    --p.matched;
  }

  // True when a word of the pattern (not a "*") follows node with typed.
  static bool GoesOnWith(const WordNode* node, const char* typed) {
    if (node == nullptr) return FirstNodeOf(typed) != nullptr;
    for (const WordNode* c = node->pChild; c != nullptr; c = c->pNeighbor) {
      if (!IsStar(c) && TypedIs(typed, c->Word)) return true;
    }
    return false;
  }

  // The "*" star takes words i..e-1, for every e where the sentence can go on.
  void Star(const WordNode* star, int i, Partial& p) {
    if (p.argCount >= kMaxArgs) return;
    bool starBelow = false;
    const uint64_t goesOn = PlacesGoingOn(star, starBelow);
    bool separates = false;  // a word of the pattern below leads into another free part
    for (const WordNode* d = star->pChild; d != nullptr && !separates; d = d->pNeighbor) {
      separates = !IsStar(d) && d->pChild != nullptr && IsStar(d->pChild);
    }
    const int k = p.argCount++;
    for (int e = i + 1; e <= n_ && out_.steps <= kMaxReadingSteps; ++e) {
      p.spans[k] = Span{i, e};
      if (e == n_) {
        if (EndsPattern(star)) Complete(star, p, 0);
        break;
      }
      if ((goesOn >> e & 1) != 0 || ((goesOn >> e) > 1 && FillersLeadTo(e, goesOn))) {
        Expand(star, e, p);
      }
      // "text ann i'm late": two free parts side by side may part at any word.
      if (starBelow) {
        for (const WordNode* d = star->pChild; d != nullptr; d = d->pNeighbor) {
          if (IsStar(d)) Star(d, e, p);
        }
      }
      // "sms tom: running late": the colon stands for the word between two free
      // parts. So does glue ("email bob with the subject lunch", "re: lunch"),
      // which is then no part of either.
      // Only after a word of the pattern, and where the pattern has a word between
      // two free parts: a leading "*" would make any two parts a sentence.
      if (p.matched == 0 || !separates) continue;
      const bool colon = length_[e - 1] > 1 && words_[e - 1][length_[e - 1] - 1] == ':' && Glue(e - 1) != 1;
      const int glue = Glue(e);
      if (colon || (glue > 0 && e + glue < n_)) {
        for (const WordNode* d = star->pChild; d != nullptr; d = d->pNeighbor) {
          if (IsStar(d) || d->pChild == nullptr || !IsStar(d->pChild)) continue;
          ++p.colons;
          if (colon) {
            p.colonEnds[k] = true;
            Expand(d, e, p);
            p.colonEnds[k] = false;
          }
          if (glue > 0 && e + glue < n_) Expand(d, e + glue, p);
          --p.colons;
        }
      }
    }
    --p.argCount;
  }

  // The places of the sentence where a word of the pattern below star stands:
  // one pass per child, not one per child and place, and once per star: the
  // leading "*" is tried after every opening.
  uint64_t PlacesGoingOn(const WordNode* star, bool& starBelow) {
    for (const StarPlaces& known : starPlaces_) {
      if (known.star == star) {
        starBelow = known.starBelow;
        return known.places;
      }
    }
    uint64_t places = 0;
    starBelow = false;
    for (const WordNode* c = star->pChild; c != nullptr; c = c->pNeighbor) {
      if (IsStar(c)) {
        starBelow = true;
        continue;
      }
      const std::string_view word(c->Word, strnlen(c->Word, kNodeWordSize));
      // Only the places whose word begins with the same letter are compared.
      for (uint64_t left = byLetter_[static_cast<unsigned char>(FoldAscii(word[0]))] & ~places; left != 0;
           left &= left - 1) {
        const int e = __builtin_ctzll(left);
        if (TypedIsAt(e, word)) places |= uint64_t{1} << e;
      }
    }
    starPlaces_[nextStarPlace_++ % kStarPlacesKept] = StarPlaces{star, places, starBelow};
    return places;
  }

  bool Hopeless(const Partial& p, int i) const {
    if (!out_.plainFound && p.Plain()) return false;  // the walk's own reading is always found
    if (out_.count < kMaxReadingsKept) return false;
    const int most = p.Score() + kPatternWord * (n_ - i) + kGoodFit * kMaxArgs;
    return most <= out_.best[kMaxReadingsKept - 1].score;
  }

  void CompleteProgram(const WordNode* node, int i, const Partial& p) {
    Reading r{};
    r.commandLine = node->Command;
    r.matched = p.matched;
    r.passed = p.passed + p.fillers;
    r.score = p.Score();
    if (i < n_) {
      r.argCount = 1;
      r.types[0] = ARG_USER_CMD;
      Join(i, n_, false, r.texts[0]);
    }
    Keep(r);
  }

  void Complete(const WordNode* node, const Partial& p, int closing) {
    CmdTemplate* templates[kMaxTemplatesAtEnd];
    const int count = TemplatesEndingAt(node, templates, kMaxTemplatesAtEnd);
    const bool firstPlain = !out_.plainFound && p.Plain() && closing == 0;
    for (int t = 0; t < count; ++t) {
      Reading& r = scratch_;
      Make(*templates[t], p, closing, r);
      // Of the templates at the walk's end, the best of their readings is the walk's.
      if (firstPlain && (t == 0 || r.score > out_.plain.score)) out_.plain = r;
      Keep(r);
    }
    if (firstPlain && count > 0) out_.plainFound = true;
  }

  // Words first..end-1 joined by blanks into out, bounded as an argument is: a
  // value longer than its field keeps what fits, as the parser's walk fills it.
  void Join(int first, int end, bool dropColon, char* out) const {
    size_t at = 0;
    out[0] = '\0';
    for (int w = first; w < end && at + 1 < kArgTextSize; ++w) {
      if (w > first) out[at++] = ' ';
      size_t len = length_[w];
      if (dropColon && w == end - 1 && len > 0) --len;
      const size_t room = kArgTextSize - 1 - at;
      if (len > room) len = room;
      memcpy(out + at, words_[w], len);
      at += len;
      out[at] = '\0';
    }
  }

  // Cleans the reading's argument words and scores it.
  void Make(CmdTemplate& tmpl, const Partial& p, int closing, Reading& r) {
    r.commandLine = nullptr;
    r.refused = 0;
    r.tmpl = &tmpl;
    r.matched = p.matched;
    r.passed = p.passed + p.fillers + closing;
    r.plain = p.Plain() && closing == 0;
    r.argCount = p.argCount;
    Span spans[kMaxArgs];
    bool colonEnds[kMaxArgs];
    for (int k = 0; k < p.argCount; ++k) {
      spans[k] = p.spans[k];
      colonEnds[k] = p.colonEnds[k];
      r.types[k] = tmpl.argTypes[k];
    }
    for (int k = 0; k < r.argCount; ++k) {
      Span& s = spans[k];
      // "email bob about dinner please": a closing ends the sentence, not the subject.
      if (s.end == n_ && !KeepsItsWords(r.types[k])) {
        for (int c = s.end - kLongestClosing > s.first + 1 ? s.end - kLongestClosing : s.first + 1; c < s.end; ++c) {
          if (ClosesSentence(c)) {
            r.passed += s.end - c;
            s.end = c;
            break;
          }
        }
      }
      // "the file d:\a.txt", "re: lunch": glue in front of the value is not the value.
      const int glue = Glue(s.first);
      if (glue > 0 && glue < s.end - s.first) s.first += glue;
    }
    SplitAtMarkers(tmpl, spans, colonEnds, r);
    MoveTrailingTime(tmpl, spans, colonEnds, r);
    // Parts split off keep their place in the sentence.
    for (int a = 1; a < r.argCount; ++a) {
      for (int b = a; b > 0 && spans[b].first < spans[b - 1].first; --b) {
        std::swap(spans[b], spans[b - 1]);
        std::swap(colonEnds[b], colonEnds[b - 1]);
        std::swap(r.types[b], r.types[b - 1]);
      }
    }
    int fits = 0;
    for (int k = 0; k < r.argCount; ++k) {
      Join(spans[k].first, spans[k].end, colonEnds[k], r.texts[k]);
      Tidy(r.texts[k], spans[k].end == n_);
      if (r.types[k] == ARG_NONE) continue;
      ArgFit fit = ArgFit::Plain;
      const int length = spans[k].end - spans[k].first;
      if ((length <= kLongestOpening && SectionPhrase(WORDS_OPENINGS, words_ + spans[k].first, length) == length) ||
          (spans[k].end == n_ && ClosesSentence(spans[k].first))) {
        fit = ArgFit::Refused;  // "please weather": a polite word is no place
      } else if (ArgumentJudge* judge = Seam<ArgumentJudge>::Current()) {
        fit = judge->Fit(r.types[k], r.texts[k]);
      }
      if (fit == ArgFit::Good) fits += kGoodFit;
      if (fit == ArgFit::Refused) {
        fits += kRefusedFit;
        ++r.refused;
      }
    }
    r.score = p.Score() + fits + (r.passed - p.passed - p.fillers) * kPassedWord;
  }

  // "plan a meeting with sue, ken about hiring on monday": "about" leads into the
  // subject in the meeting's patterns, and the reading has none.
  void SplitAtMarkers(const CmdTemplate& tmpl, Span* spans, bool* colonEnds, Reading& r) const {
    const std::vector<Marker>& markers = g_markers.Of(tmpl.command);
    if (markers.empty()) return;
    for (int k = 0; k < r.argCount && r.argCount < kMaxArgs; ++k) {
      if (KeepsItsWords(r.types[k])) continue;
      Span& s = spans[k];
      for (int w = s.first + 1; w + 1 < s.end; ++w) {
        const Marker* found = nullptr;
        for (const Marker& m : markers) {
          if (TypedIsAt(w, m.word)) found = &m;
        }
        if (found == nullptr || found->type == r.types[k]) continue;
        bool present = false;
        for (int j = 0; j < r.argCount; ++j) present |= r.types[j] == found->type;
        if (present) continue;
        spans[r.argCount] = Span{w + 1, s.end};
        colonEnds[r.argCount] = colonEnds[k];
        colonEnds[k] = false;
        r.types[r.argCount++] = found->type;
        s.end = w;
        break;
      }
    }
  }

  // "remind me to pay rent on friday at 9am": the words that say when at the end
  // of another free part belong to the time, for a command that takes one.
  void MoveTrailingTime(const CmdTemplate& tmpl, Span* spans, bool* colonEnds, Reading& r) const {
    ArgumentJudge* judge = Seam<ArgumentJudge>::Current();
    if (judge == nullptr || !CommandTakesTime(tmpl.command)) return;
    for (int k = 0; k < r.argCount; ++k) {
      if (KeepsItsWords(r.types[k]) || colonEnds[k]) continue;
      Span& s = spans[k];
      const int t = judge->TrailingTimeWords(words_ + s.first, s.end - s.first);
      if (t <= 0 || t >= s.end - s.first) continue;
      int timeArg = -1;
      for (int j = 0; j < r.argCount; ++j) {
        if (r.types[j] == ARG_TIME) timeArg = j;
      }
      if (timeArg == k + 1) {
        spans[timeArg].first = s.end - t;  // the pattern words between go with it
        s.end -= t;
      } else if (timeArg < 0 && r.argCount < kMaxArgs) {
        spans[r.argCount] = Span{s.end - t, s.end};
        colonEnds[r.argCount] = false;
        r.types[r.argCount++] = ARG_TIME;
        s.end -= t;
      }
      return;
    }
  }

  // Quotes around a value, and the question or exclamation mark that ends the
  // sentence, are not part of it; nor is a comma before the next pattern word.
  static void Tidy(char* text, bool endsSentence) {
    size_t n = strlen(text);
    while (n > 1 && (text[n - 1] == ',' || text[n - 1] == ';' ||
                     (endsSentence && (text[n - 1] == '?' || text[n - 1] == '!')))) {
      text[--n] = '\0';
    }
    static const char* const kQuotes[][2] = {
        {"\"", "\""}, {"'", "'"}, {"\xE2\x80\x9C", "\xE2\x80\x9D"}, {"\xE2\x80\x98", "\xE2\x80\x99"}};
    for (const auto& q : kQuotes) {
      const size_t open = strlen(q[0]);
      const size_t close = strlen(q[1]);
      if (n > open + close && strncmp(text, q[0], open) == 0 && strcmp(text + n - close, q[1]) == 0) {
        memmove(text, text + open, n - open - close);
        text[n - open - close] = '\0';
        return;
      }
    }
  }

  // Kept best first; a reading that ties with a kept one goes after it.
  static bool SameReading(const Reading& a, const Reading& b) {
    if (a.tmpl != b.tmpl || a.commandLine != b.commandLine || a.argCount != b.argCount) return false;
    for (int k = 0; k < a.argCount; ++k) {
      if (a.types[k] != b.types[k] || strcmp(a.texts[k], b.texts[k]) != 0) return false;
    }
    return true;
  }

  void Keep(const Reading& r) {
    if (out_.count == kMaxReadingsKept && r.score <= out_.best[kMaxReadingsKept - 1].score) return;
    // The same reading found another way ("[ vs | versus ]" are two paths) is kept once, at its best.
    for (int j = 0; j < out_.count; ++j) {
      if (!SameReading(out_.best[j], r)) continue;
      if (r.score <= out_.best[j].score) return;
      for (int m = j; m + 1 < out_.count; ++m) out_.best[m] = out_.best[m + 1];
      --out_.count;
      break;
    }
    int at = out_.count;
    while (at > 0 && out_.best[at - 1].score < r.score) --at;
    if (at >= kMaxReadingsKept) return;
    const int last = out_.count < kMaxReadingsKept ? out_.count : kMaxReadingsKept - 1;
    for (int j = last; j > at; --j) out_.best[j] = out_.best[j - 1];
    out_.best[at] = r;
    if (out_.count < kMaxReadingsKept) ++out_.count;
  }

  const char* const* words_;
  int n_;
  Readings& out_;
  int opening_[kMaxWords];  // words of the longest opening at each place
  int fillers_[kMaxWords];  // words of the run of fillers at each place
  int closing_[kMaxWords];  // 1 when the words from here on are a closing, else 0
  int glue_[kMaxWords];     // words of the longest glue phrase at each place
  char fold_[kMaxWords] = {};             // each word's first letter, folded
  size_t length_[kMaxWords] = {};         // each word's length
  uint64_t byLetter_[256] = {};           // the places of the words beginning with each letter
  Reading scratch_{};                     // the reading being made
  struct StarPlaces {
    const WordNode* star;
    uint64_t places;
    bool starBelow;
  };
  static constexpr int kStarPlacesKept = 8;
  StarPlaces starPlaces_[kStarPlacesKept] = {};
  int nextStarPlace_ = 0;
};

}  // namespace

void RankReadings(const char* const* words, int count, Readings& out) {
  out.count = 0;
  out.plainFound = false;
  out.steps = 0;
  if (words == nullptr || count <= 0 || count > kMaxWords) return;
  Search search(words, count, out);
  search.Run();
}

namespace {
std::string NameOf(int32_t key, const NameEntry* table) {
  const char* name = KeyToName(key, table);
  return name != nullptr ? name : std::to_string(key);
}
}  // namespace

std::string DescribeReading(const Reading& r) {
  char head[96];
  snprintf(head, sizeof head, "%4d  ", r.score);
  std::string out = head;
  if (r.commandLine != nullptr) {
    out += "program  " + std::string(r.commandLine);
  } else if (r.tmpl != nullptr) {
    out += NameOf(r.tmpl->command, kCommandTypes);
    out += "  ";
    out += r.tmpl->text;
  }
  for (int k = 0; k < r.argCount && k < kMaxArgs; ++k) {
    out += "  [";
    out += NameOf(r.types[k], kArgTypes);
    out += "] ";
    out += r.texts[k];
  }
  snprintf(head, sizeof head, "  (pattern words %d, passed over %d, refused %d)", r.matched, r.passed, r.refused);
  return out + head;
}

int SectionPhraseAt(int section, const char* const* words, int count) {
  if (section < 0 || section >= WORDS_SECTION_COUNT || words == nullptr || count <= 0) return 0;
  return SectionPhrase(static_cast<WordSection>(section), words, count);
}

int OpeningWords(const char* const* words, int count) {
  int used = 0;
  for (;;) {
    const int n = SectionPhrase(WORDS_OPENINGS, words + used, count - used);
    if (n == 0 || used + n >= count) return used;
    used += n;
  }
}

}  // namespace vm
