// Completion of the typed sentence.
//
// Type completion walks the template tree from every first word that begins with
// the first typed word. Each level of the walk puts the text it stands for into a
// piece: a node's word, the free text typed where a pattern has "*", or "<ARG>"
// where nothing was typed yet. A node that ends a template or an indexed program
// writes its path's pieces as one result. A typed word matches a node's word when
// it is equal to it, letter case aside, and the last typed word also when it only
// begins it, so "send m" still reaches "send mail to ...".
//
// The free text of a "*" takes the typed words up to one that begins a word on
// the chain of first children below it ("about" below the first "*" of "send mail
// to * about *"), and the walk goes on there. A node that ends a template is
// listed whenever the walk expands it, also with typed words left over: typing
// "log off now" still offers "log off".
//
// Choices made here:
// - Whether a sibling is worth visiting is decided by looking ahead along the
//   siblings for one that matches the typed word; a "*" sibling counts as one,
//   since a "*" is expanded whatever was typed. Otherwise whether "remind me xyz"
//   completes would depend on whether "to" or "*" was created first under "me".
// - The walk goes down by recursion (at most 50 levels) and along siblings by a
//   loop, in the same order, so a long sibling list cannot deepen the stack.
// - When the results are full, the count steps back by one and later matches
//   rewrite the last place; the answer still counts that place, so the caller
//   sees the limit's number of results, the last holding the last match found.
//   File names then find no place left.
// - Once the list is full, the first words left can only rewrite its last place.
//   With thousands of program names behind one letter that is most of the work,
//   so the rest is searched from its end for the last match instead (see
//   GetTypeCompletion); the list comes out the same, and so does the log.
// - The limits of 10 and 30 never exceed the caller's max, nor the area's 100.
// - A free text that no longer fits its 31-byte piece keeps the words that did;
//   a result whose pieces no longer fit its 128 bytes ends after the last piece
//   that did. Neither cuts a UTF-8 character in two.
//
// Folder completion and the file names come from the working folders.
// The bar holds its input as UTF-16: GetDirs takes that text as it is and
// converts it into a fixed buffer, so the bar converts only for type completion.
#include "execution/completion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "execution/sentence_queue.h"
#include "language/catalogue.h"
#include "language/parser.h"
#include "language/program_matcher.h"
#include "language/words.h"
#include "language/string_table.h"
#include "support/ascii.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

namespace {

constexpr int kIdCompletionPrompt = 50002;  // the result line's prompt while typing
constexpr int kLimitOneByte = 10;           // a text shorter than 2 bytes
constexpr int kLimitTwoBytes = 30;          // a text of exactly 2 bytes
constexpr char kFreeTextPlaceholder[] = "<ARG>";
// A typed sentence as the parser takes it; a longer text is completed on its
// first 259 bytes.
constexpr size_t kWorkCopySize = 260;
// 260 UTF-16 units of a folder path give at most 780 bytes of UTF-8.
constexpr size_t kCdTextSize = 3 * 260 + 1;

ListSlot g_area[kMaxCompletions];
// The list Enter consults: the same list, made apart from the one on the screen.
ListSlot g_enterArea[kMaxCompletions];
// Whether the tree's walk lists the program names it passes. The list under the
// input takes programs from the matcher instead, ranked.
bool g_walkPrograms = true;
// The first words under which some template's pattern goes on, in the order of
// the first level, made again when the templates change.
std::vector<std::string> g_templateFirstWords;
int g_templateWordsGeneration = -1;

const ProcessStateReset kReset([] {
  memset(g_area, 0, sizeof g_area);
  memset(g_enterArea, 0, sizeof g_enterArea);
  g_walkPrograms = true;
  std::vector<std::string>().swap(g_templateFirstWords);
  g_templateWordsGeneration = -1;
});

// The number of bytes of text, at most maxBytes, that end on a character boundary.
size_t Utf8Fit(const char* text, size_t maxBytes) {
  size_t n = strnlen(text, maxBytes);
  if (text[n] == '\0') return n;  // the whole text fits
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Characters of a UTF-8 text: every byte that does not continue a character.
int32_t Utf8Chars(const char* text) {
  int32_t n = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// UTF-16 to UTF-8 into a fixed buffer, stopping before a character that does not
// fit; an unpaired surrogate becomes U+FFFD, as the Windows conversion makes it.
void Utf16ToUtf8Fixed(const char16_t* text, char* out, size_t cap) {
  size_t n = 0;
  for (const char16_t* p = text; *p != 0; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    char bytes[4];
    size_t len;
    if (c < 0x80) {
      bytes[0] = static_cast<char>(c);
      len = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
      len = 2;
    } else if (c < 0x10000) {
      bytes[0] = static_cast<char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
      len = 3;
    } else {
      bytes[0] = static_cast<char>(0xF0 | (c >> 18));
      bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
      len = 4;
    }
    if (n + len >= cap) break;
    memcpy(out + n, bytes, len);
    n += len;
  }
  if (cap > 0) out[n] = '\0';
}

constexpr char16_t FoldAscii16(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsFreeText(const WordNode* node) { return node->Word[0] == '*' && node->Word[1] == '\0'; }

// Typed word i against a node's word: equal, letter case aside; the last typed
// word also when it begins the node's word. A "*" node takes any word.
bool Matches(const WordNode* node, char* const* words, int wordCount, int i) {
  if (IsFreeText(node)) return true;
  const char* word = words[i];
  if (CompareNoCase(node->Word, word) == 0) return true;
  return i == wordCount - 1 && StartsWithNoCase(node->Word, word);
}

// The typed word begins a word on the chain of first children below node.
bool BeginsWordBelow(const WordNode* node, const char* word) {
  for (const WordNode* c = node->pChild; c != nullptr; c = c->pChild) {
    if (StartsWithNoCase(c->Word, word)) return true;
  }
  return false;
}

void SetPiece(char* piece, const char* text) {
  size_t n = Utf8Fit(text, kPieceSize - 1);
  memcpy(piece, text, n);
  piece[n] = '\0';
}

// Appends " word" to the free text of a piece when all of it fits; false when not.
bool AppendToPiece(char* piece, const char* word) {
  size_t len = strlen(piece);
  size_t add = strlen(word);
  if (len + 1 + add >= kPieceSize) return false;
  piece[len] = ' ';
  memcpy(piece + len + 1, word, add + 1);
  return true;
}

// Writes the pieces 0..depth, each followed by a blank, as the text of a result,
// with the kind and detail of what node ends (a template first).
void WriteResult(const WordNode* node, const CompletionPieces& pieces, int depth, CompletionResult& result) {
  if (result.text != nullptr) {
    size_t pos = 0;
    result.text[0] = '\0';
    for (int k = 0; k <= depth; ++k) {
      size_t len = strlen(pieces[k]);
      if (pos + len + 1 >= kCompletionTextSize) break;
      memcpy(result.text + pos, pieces[k], len);
      result.text[pos + len] = ' ';
      pos += len + 1;
      result.text[pos] = '\0';
    }
  }
  if (node->pTmplEntry != nullptr) {
    int32_t command = node->pTmplEntry->command;
    result.kind = command;
    result.detail = command >= 0 && command < kNumCommands ? g_Commands[command].CommandName : "";
  } else {
    result.kind = KIND_PROGRAM;
    result.detail = node->Command;
  }
}

}  // namespace

ListSlot* CompletionArea() { return g_area; }

void AddPossibleStrigs(const WordNode* node, char* const* words, int wordCount, int wordIndex, int depth,
                       CompletionPieces& pieces, int& count, CompletionResult* results, int max,
                       bool* lastPlaceWritten) {
  const char* firstWord = wordCount > 0 && words[0] != nullptr ? words[0] : "";
  for (; node != nullptr; node = node->pNeighbor) {
    Log(3, LOG_FILE_AND_DEBUGGER, "AddPossibleStrigs %s %s\n", node->Word, firstWord);
    if (depth >= kMaxCompletionDepth) {
      Log(3, LOG_FILE_AND_DEBUGGER, "AddPossibleStrigs TreeDepth %d too deep \n", depth);
      return;
    }
    bool expand = IsFreeText(node) || wordIndex >= wordCount || Matches(node, words, wordCount, wordIndex);
    if (!expand) {
      // Only the siblings are left to try; none of them matching ends the walk here.
      bool laterMatch = false;
      for (const WordNode* s = node->pNeighbor; s != nullptr && !laterMatch; s = s->pNeighbor) {
        laterMatch = Matches(s, words, wordCount, wordIndex);
      }
      if (!laterMatch) return;
      continue;
    }

    char* piece = pieces[depth];
    int next = wordIndex + 1;
    if (!IsFreeText(node)) {
      SetPiece(piece, node->Word);
    } else if (wordIndex >= wordCount) {
      SetPiece(piece, kFreeTextPlaceholder);
    } else {
      // The free text so far: typed words up to one that begins a word of the
      // pattern below, where the walk goes on.
      SetPiece(piece, words[wordIndex]);
      bool appending = true;
      while (next < wordCount && !BeginsWordBelow(node, words[next])) {
        if (appending) appending = AppendToPiece(piece, words[next]);
        ++next;
      }
    }

    bool expansionEnds = false;
    if (node->pTmplEntry != nullptr || (node->Command != nullptr && g_walkPrograms)) {
      if (count < max) {
        WriteResult(node, pieces, depth, results[count]);
        ++count;
        if (count >= max) {
          --count;
          if (lastPlaceWritten != nullptr) *lastPlaceWritten = true;
          expansionEnds = true;
        }
      }
    }
    if (!expansionEnds && node->pChild != nullptr) {
      AddPossibleStrigs(node->pChild, words, wordCount, next, depth + 1, pieces, count, results, max, lastPlaceWritten);
    }
  }
}

namespace {
// The completions of the typed words, from the first-level words they begin with.
int CompleteWords(char* const* words, int wordCount, CompletionResult* results, int max);
}  // namespace

int32_t GetTypeCompletion(const char* text, CompletionResult* results, int max) {
  if (text == nullptr || text[0] == '\0' || results == nullptr || max <= 0) return 0;
  Log(3, LOG_FILE_AND_DEBUGGER, "GetTypeCompletion %s \n", text);
  char copy[kWorkCopySize];
  CopyBoundedN(copy, sizeof copy, text, Utf8Fit(text, sizeof copy - 1));
  char* words[kMaxWords + 1];
  int wordCount = ChopWords(words, copy);
  if (wordCount <= 0) return 0;
  int found = CompleteWords(words, wordCount, results, max);
  // "please se", "could you send m": the parser passes an opening over, so the
  // completions are those of the rest, written after the opening.
  const int opening = OpeningWords(words, wordCount);
  if (found == 0 && opening > 0) {
    char prefix[kCompletionTextSize] = "";
    for (int i = 0; i < opening; ++i) {
      AppendBounded(prefix, sizeof prefix, words[i]);
      AppendBounded(prefix, sizeof prefix, " ");
    }
    found = CompleteWords(words + opening, wordCount - opening, results, max);
    for (int i = 0; i < found; ++i) {
      if (results[i].text == nullptr) continue;
      char whole[kCompletionTextSize];
      CopyBounded(whole, sizeof whole, prefix);
      AppendBounded(whole, sizeof whole, results[i].text);
      CopyBoundedN(results[i].text, kCompletionTextSize, whole, Utf8Fit(whole, kCompletionTextSize - 1));
    }
  }
  return found;
}

namespace {

bool HasTemplateBelow(const WordNode* node) {
  if (node->pTmplEntry != nullptr) return true;
  for (const WordNode* c = node->pChild; c != nullptr; c = c->pNeighbor) {
    if (HasTemplateBelow(c)) return true;
  }
  return false;
}

// The first words under which a template goes on (kept until the templates
// change): without the program names, whose thousands of first words would be
// walked for nothing.
const std::vector<std::string>& TemplateFirstWords() {
  if (g_templateWordsGeneration != TreeGeneration()) {
    g_templateFirstWords.clear();
    for (int i = 0; i < FirstLevelCount(); ++i) {
      const WordNode* node = FirstLevelNode(i);
      if (HasTemplateBelow(node)) g_templateFirstWords.emplace_back(node->Word);
    }
    g_templateWordsGeneration = TreeGeneration();
  }
  return g_templateFirstWords;
}

int CompleteWords(char* const* words, int wordCount, CompletionResult* results, int max) {
  // The first-level nodes that begin with the first word: all of them, or only
  // those a template goes on under.
  WordNode* first = nullptr;
  WordNode* last = nullptr;
  size_t from = 0;
  size_t to = 0;
  const std::vector<std::string>* templateWords = nullptr;
  if (g_walkPrograms) {
    if (!FindFirstPrefix(words[0], &first, &last)) return 0;
    to = static_cast<size_t>(last - first);
  } else {
    templateWords = &TemplateFirstWords();
    const size_t n = strlen(words[0]);
    auto below = [&](const std::string& w) { return CompareNoCase(w.c_str(), words[0], n) < 0; };
    auto at = [&](const std::string& w) { return CompareNoCase(w.c_str(), words[0], n) <= 0; };
    from = static_cast<size_t>(std::partition_point(templateWords->begin(), templateWords->end(), below) -
                               templateWords->begin());
    to = static_cast<size_t>(std::partition_point(templateWords->begin(), templateWords->end(), at) -
                             templateWords->begin());
  }
  auto nodeAt = [&](size_t i) -> const WordNode* {
    return templateWords == nullptr ? first + i : FindFirstWord((*templateWords)[i].c_str());
  };
  CompletionPieces pieces;
  int count = 0;
  bool lastPlaceWritten = false;
  // First-level nodes are a table, not a sibling list: none has a next sibling.
  for (size_t i = from; i < to; ++i) {
    if (lastPlaceWritten && GetDebugLevel() < 3) {
      // Full: what is left can only rewrite the last place, and it ends up holding
      // the last match found. So the rest is walked from its end, and the first
      // node that writes anything is the last one that would have. Nothing else
      // could tell the difference: a walk that finds nothing leaves no trace, and
      // the walk's log lines (level 3) are not being written; when they are, the
      // whole walk is made for them.
      for (size_t back = to; back != i;) {
        --back;
        bool wrote = false;
        AddPossibleStrigs(nodeAt(back), words, wordCount, 0, 0, pieces, count, results, max, &wrote);
        if (wrote) break;
      }
      break;
    }
    AddPossibleStrigs(nodeAt(i), words, wordCount, 0, 0, pieces, count, results, max, &lastPlaceWritten);
  }
  return lastPlaceWritten ? count + 1 : count;
}

}  // namespace

namespace {

// The detail of the typed sentence's own entry: the command and its arguments as
// the parser reads them, so that the reading shows before Enter.
char g_readingDetail[kResultTextSize];

// True when the completion text is the typed sentence, word for word.
bool IsTypedSentence(const char* completion, const char* typed) {
  const char* a = completion;
  const char* b = typed;
  for (;;) {
    while (*a == ' ' || *a == '\t') ++a;
    while (*b == ' ' || *b == '\t' || *b == '\n') ++b;
    if (*a == '\0' || *b == '\0') return *a == *b;
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
    ++a;
    ++b;
  }
}

// Puts results[i] first; the others keep their order. The entries keep their
// own buffers' texts; only the places move.
void MoveFirst(CompletionResult* results, int32_t i) {
  for (; i > 0; --i) std::swap(results[i], results[i - 1]);
}

// Names the reading of a whole sentence in its entry's detail ("Send e-mail —
// tom; the rota") and puts that entry first, adding it when the tree's walk did
// not list it (a sentence read past its fillers). A sentence read as a program
// ("notepad notes.txt", "open thunderbird") puts that program's entry first, or
// one of the typed text. The parser's records belong to the sentence in hand
// while there is one: then the list stays as it is.
void DescribeReading(const char* text, CompletionResult* results, int32_t& n, int limit) {
  if (SentenceInHand()) return;
  ParseSession session;
  memset(&session, 0, sizeof session);
  QuietReading quiet;
  const CmdTemplate* t = ParseCommandStr(session, text);
  if (t == nullptr || t->command < 0 || t->command >= kNumCommands) return;
  const bool program = t->command == CM_SHELL;
  if (program) {
    CopyBounded(g_readingDetail, sizeof g_readingDetail, t->text);
  } else {
    CopyBounded(g_readingDetail, sizeof g_readingDetail, g_Commands[t->command].CommandName);
    const char* separator = " \xE2\x80\x94 ";
    for (const ArgValue& a : session.args) {
      if (!a.filled || a.text[0] == '\0') continue;
      AppendBounded(g_readingDetail, sizeof g_readingDetail, separator);
      AppendBounded(g_readingDetail, sizeof g_readingDetail, a.text);
      separator = "; ";
    }
  }
  // The sentence's own entry comes first, where the bar selects: a pattern on
  // its way ("send mail" of "send mail to bob ...") would sort before it.
  int32_t own = -1;
  for (int32_t i = 0; i < n && own < 0; ++i) {
    if (results[i].text == nullptr) continue;
    if (program ? results[i].kind == KIND_PROGRAM && results[i].detail != nullptr &&
                      CompareNoCase(results[i].detail, g_readingDetail) == 0
                : results[i].kind == t->command && IsTypedSentence(results[i].text, text)) {
      own = i;
    }
  }
  if (program && own >= 0) {
    MoveFirst(results, own);  // the program's own entry, as the matcher listed it
    return;
  }
  const bool added = own < 0;
  if (added) {
    // A sentence read past its fillers has no entry of the tree's walk.
    if (n >= limit || results[n].text == nullptr) return;
    own = n++;
  }
  MoveFirst(results, own);
  CompletionResult& top = results[0];
  if (added) {
    CopyBoundedN(top.text, kCompletionTextSize, text, Utf8Fit(text, kCompletionTextSize - 2));
    AppendBounded(top.text, kCompletionTextSize, " ");
  }
  top.kind = program ? KIND_PROGRAM : t->command;
  top.detail = g_readingDetail;
}

// The byte at which the typed words that may name a program begin: after the
// openings, a launch verb and its fillers ("please open the thun"), when a word
// is left; else 0.
size_t ProgramWordsAt(const char* text) {
  char copy[kWorkCopySize];
  CopyBoundedN(copy, sizeof copy, text, Utf8Fit(text, sizeof copy - 1));
  char* words[kMaxWords + 1];
  QuietReading quiet;  // the list's own look at the words is not the user's input
  const int count = ChopWords(words, copy);
  if (count <= 0) return 0;
  const int skip = ProgramNameAt(words, count);
  return skip > 0 && skip < count ? static_cast<size_t>(words[skip] - copy) : 0;
}

// The places of the list: the programs of the strong tiers first, then the
// sentences (and file names) that the typed words begin, then the weaker
// programs. The programs take at most half of the places that sentences are
// there to fill, so a few letters that begin a thousand names still show the
// sentences they begin.
struct Places {
  int strong;
  int sentences;
  int weak;
};

Places Share(int strong, int weak, int sentences, int limit) {
  Places p;
  const int reserved = std::min(sentences, limit / 2);
  p.strong = std::min(strong, limit - reserved);
  p.sentences = std::min(sentences, limit - p.strong);
  p.weak = std::min(weak, limit - p.strong - p.sentences);
  return p;
}

// The ranked programs of text written into results after the n sentences
// (sorted) that the list keeps, in the places Share gives; area holds the
// texts. The new count.
int32_t AddPrograms(const char* text, CompletionResult* results, int32_t n, int limit, ListSlot* area) {
  const size_t at = ProgramWordsAt(text);
  ProgramMatch matches[kMaxCompletions];
  const int found = MatchPrograms(text + at, matches, limit);
  if (found <= 0) return n;
  int strong = 0;
  while (strong < found && matches[strong].tier <= kLastStrongTier) ++strong;
  const Places places = Share(strong, found - strong, n, limit);

  // The sentences kept, and the buffers left free for the programs' texts.
  CompletionResult sentences[kMaxCompletions];
  bool used[kMaxCompletions] = {};
  for (int32_t i = 0; i < places.sentences; ++i) {
    sentences[i] = results[i];
    used[(results[i].text - area[0]) / static_cast<std::ptrdiff_t>(sizeof(ListSlot))] = true;
  }
  int freeSlot = 0;
  auto program = [&](const ProgramMatch& m, CompletionResult& r) {
    while (used[freeSlot]) ++freeSlot;
    char* buffer = area[freeSlot];
    used[freeSlot] = true;
    const std::string_view name = MatchedName(m.entry);
    const size_t prefix = std::min(at, kCompletionTextSize - 2);
    memcpy(buffer, text, prefix);
    buffer[prefix] = '\0';
    std::string shown(name);
    shown += ' ';
    AppendBounded(buffer, kCompletionTextSize, shown.c_str());
    buffer[Utf8Fit(buffer, kCompletionTextSize - 1)] = '\0';
    r.kind = KIND_PROGRAM;
    r.text = buffer;
    r.detail = MatchedCommandLine(m.entry);
  };
  int32_t out = 0;
  for (int i = 0; i < places.strong; ++i) program(matches[i], results[out++]);
  for (int32_t i = 0; i < places.sentences; ++i) results[out++] = sentences[i];
  for (int i = 0; i < places.weak; ++i) program(matches[strong + i], results[out++]);
  // The places no longer used point at empty buffers, as an untouched list does.
  for (int32_t i = out; i < limit; ++i) {
    while (freeSlot < kMaxCompletions && used[freeSlot]) ++freeSlot;
    if (freeSlot < kMaxCompletions) {
      area[freeSlot][0] = '\0';
      results[i] = CompletionResult{0, area[freeSlot], nullptr};
      used[freeSlot] = true;
    }
  }
  return out;
}

// The list for text, limit entries at most, its texts in area.
int32_t ListCompletions(const char* text, CompletionResult* results, int limit, ListSlot* area) {
  memset(area, 0, sizeof(ListSlot) * kMaxCompletions);
  for (int i = 0; i < limit; ++i) {
    results[i].kind = 0;
    results[i].text = area[i];
    results[i].detail = nullptr;
  }
  int32_t t = 0;
  {
    g_walkPrograms = false;
    struct Back {
      ~Back() { g_walkPrograms = true; }
    } back;
    t = GetTypeCompletion(text, results, limit);
  }
  int32_t f = 0;
  if (t < limit) {
    f = FileCompletions(text, results + t, limit - t);
    if (f < 0) f = 0;
  }
  int32_t n = t + f;
  // Insertion sort: stable, in place, and the list is at most 100 long.
  for (int32_t i = 1; i < n; ++i) {
    CompletionResult r = results[i];
    int32_t j = i;
    for (; j > 0 && CompareNoCase(results[j - 1].text, r.text) > 0; --j) results[j] = results[j - 1];
    results[j] = r;
  }
  n = AddPrograms(text, results, n, limit, area);
  for (int32_t i = 0; i < n; ++i) Log(3, LOG_FILE_AND_DEBUGGER, "\t\t\t%d: |%s|\n", i, results[i].text);
  return n;
}

// The number of entries a list of text has room for.
int LimitFor(const char* text, int max) {
  size_t length = strlen(text);
  int limit = length < 2 ? kLimitOneByte : length == 2 ? kLimitTwoBytes : max;
  if (limit > max) limit = max;
  if (limit > kMaxCompletions) limit = kMaxCompletions;
  return limit;
}

}  // namespace

int32_t GetNextAutoComplit(const char* text, CompletionResult* results, int max) {
  try {
    PostUiRequest(GetStringOrEmpty(kIdCompletionPrompt), RES_RESULT_LINE);
    if (text == nullptr) text = "";
    const int limit = LimitFor(text, max);
    if (limit <= 0 || results == nullptr) return 0;
    int32_t n = ListCompletions(text, results, limit, g_area);
    DescribeReading(text, results, n, limit);
    return n;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "GetNextAutoComplit:: Unknown Exception\n");
    return 0;
  }
}

const char* ProgramOnEnter(const char* text) {
  try {
    if (text == nullptr || text[0] == '\0') return nullptr;
    CompletionResult results[kMaxCompletions];
    const int limit = LimitFor(text, kMaxCompletions);
    const int32_t n = ListCompletions(text, results, limit, g_enterArea);
    return n > 0 && results[0].kind == KIND_PROGRAM ? results[0].detail : nullptr;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ProgramOnEnter:: Unknown Exception\n");
    return nullptr;
  }
}

int32_t GetDirs(const char16_t* text, CompletionResult* results, int max, int32_t* width) {
  try {
    if (width != nullptr) *width = 0;
    if (text == nullptr) return kNotFolderCommand;
    char utf8[kCdTextSize];
    Utf16ToUtf8Fixed(text, utf8, sizeof utf8);
    int limit = max < kMaxCompletions ? max : kMaxCompletions;
    if (limit < 0 || results == nullptr) limit = 0;
    int32_t n = CdCompletions(utf8, g_area, limit);
    if (n == kNotFolderCommand) return kNotFolderCommand;
    if (n < 0) return 0;  // the folder cannot be listed: nothing to show
    if (n > limit) n = limit;
    int32_t widest = 0;
    for (int32_t i = 0; i < n; ++i) {
      g_area[i][kCompletionTextSize - 1] = '\0';
      results[i].kind = KIND_FOLDER;
      results[i].text = g_area[i];
      results[i].detail = nullptr;
      int32_t chars = Utf8Chars(g_area[i]);
      if (chars > widest) widest = chars;
      Log(3, LOG_FILE_AND_DEBUGGER, "\t\t\t%d: |%s|\n", i, g_area[i]);
    }
    if (width != nullptr) *width = widest;
    return n;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "GetDirs:: Unknown Exception\n");
    return kNotFolderCommand;
  }
}

int32_t ExtendCompletion(const char16_t* text, const char16_t* const* entries, int entryCount, char16_t* out,
                         size_t outSize) {
  if (text == nullptr || text[0] == 0 || out == nullptr || outSize == 0) return 0;
  size_t length = 0;
  while (text[length] != 0 && length + 1 < outSize) ++length;
  memcpy(out, text, length * sizeof(char16_t));
  out[length] = 0;
  if (entries == nullptr) return static_cast<int32_t>(length);

  // The reference is the first entry at least as long as the text; the entries
  // before it take no part.
  auto reaches = [](const char16_t* s, size_t n) {  // s has at least n units
    if (s == nullptr) return false;
    for (size_t k = 0; k < n; ++k) {
      if (s[k] == 0) return false;
    }
    return true;
  };
  // An entry as long as the text that does not go on from it (a program listed
  // for its initials, a word inside its name or a slip) takes no part.
  auto apart = [&](const char16_t* s) {
    if (!reaches(s, length)) return false;
    for (size_t k = 0; k < length; ++k) {
      if (FoldAscii16(s[k]) != FoldAscii16(text[k])) return true;
    }
    return false;
  };
  int ref = 0;
  while (ref < entryCount && (!reaches(entries[ref], length) || apart(entries[ref]))) ++ref;
  if (ref >= entryCount) return static_cast<int32_t>(length);
  // Every other entry must reach the last typed character before it is read; after
  // a step that succeeded, all of them hold a character at p, so p + 1 is readable.
  for (int e = ref + 1; e < entryCount; ++e) {
    if (!reaches(entries[e], length - 1)) return static_cast<int32_t>(length);
  }

  // Where the first other entry parts from the reference; one that ends there
  // parts too. Each is read only while it agrees, so never past its end.
  size_t parting = SIZE_MAX;
  for (int e = ref + 1; e < entryCount; ++e) {
    if (apart(entries[e])) continue;
    size_t p = length - 1;
    while (entries[ref][p] != 0 && FoldAscii16(entries[e][p]) == FoldAscii16(entries[ref][p])) ++p;
    if (p < parting) parting = p;
  }
  size_t end = length;
  for (size_t p = length - 1; p + 1 < outSize && p < parting; ++p) {
    char16_t c = entries[ref][p];
    if (c == 0 || c == u'<' || c == u'\\') break;
    out[p] = c;
    end = p + 1;
    out[end] = 0;
  }
  return static_cast<int32_t>(end);
}

}  // namespace vm
