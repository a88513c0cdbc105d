// The program matcher's tables and searches.
//
// g_entries holds one Entry per name. g_keys holds, per entry, its folded key
// (the letters and digits of the name, NUL-terminated), then the number of its
// words and the key offset at which each word begins. g_words holds one element
// per word beginning of every listed entry, (entry << 8 | offset), sorted by the
// key text from that offset on: every name that has a word beginning with some
// letters is one range of it, found by binary search.
//
// A query is answered in up to three steps, each only while the list can still
// take matches of its tiers: the range of g_words that begins with the query
// (exact, prefix, word, vendor); one pass over the entries' signatures for the
// initials, inside and letters tiers, where a signature (which letters a key
// holds, which of them begin words, and a hash of its letter pairs) rules out
// most entries before their keys are read; and the near misses, which look up the
// query with each possible slip in g_words, trying only letters that follow the
// part before the slip somewhere in the table.
//
// A match found more than once keeps its best tier. Which entries were found is
// a sparse set (g_slot), so nothing is cleared between queries.
#include "language/program_matcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "support/ascii.h"
#include "support/clock.h"
#include "support/process_state.h"
#include "support/seam.h"

namespace vm {

namespace {

constexpr uint8_t kHidden = 1;   // not listed: a duplicate, or history of an indexed program
constexpr uint8_t kHistory = 2;  // from the shell history
constexpr uint8_t kOwnName = 4;  // the name is kept in g_keys, not in the command line

// Names longer than this many folded bytes are matched on their beginning.
constexpr size_t kMaxKey = 255;
// Room kept for names that appear between two starts.
constexpr size_t kSpareEntries = 512;
constexpr size_t kSpareKeyBytes = 32 * 1024;

struct Entry {
  const char* command;
  uint32_t key;     // offset in g_keys
  uint32_t name;    // offset of the name in the command line, or in g_keys (kOwnName)
  uint16_t starts;  // learned weight, kOneStart units
  uint16_t rank;    // place of the name in alphabetical order, scaled to 16 bits
  uint8_t nameLength;
  uint8_t length;  // key bytes
  uint8_t own;     // key offset where the name's own words begin, after the vendor words
  uint8_t flags;
};

// What a scan reads of every entry, kept apart so that the scan reads only this.
struct Signature {
  uint64_t letters;  // bits 0-26: letters (a-z, any digit) of the key; 32-58: those that begin a word
  uint64_t pairs;    // one bit per hashed pair of neighbouring letters
};

struct HistoryStarts {
  int32_t entry;
  uint32_t count;
  int64_t lastUse;
};

struct Found {
  uint64_t order;  // tier, then fewer starts, then the closer match
  int32_t entry;
};

std::vector<Entry> g_entries;
std::vector<Signature> g_signatures;  // one per entry
std::vector<char> g_keys;
std::vector<uint32_t> g_words;
std::vector<HistoryStarts> g_history;
std::vector<uint32_t> g_slot;  // entry -> index in g_found, valid when g_found says so
std::vector<Found> g_found;
size_t g_countedEntries = 0;
size_t g_countedBytes = 0;
bool g_finished = false;

const ProcessStateReset kReset([] {
  FreeProgramNames();
  g_countedEntries = 0;
  g_countedBytes = 0;
});

// ---- Folding ----

enum class Kind : uint8_t { Break, Drop, Upper, Lower, Digit, Plus, Other };

struct Folded {
  Kind kind;
  char text[3];  // up to two folded bytes, or the bytes of a character kept as it is (up to 4)
  char more[2];
  uint8_t size;
};

// Base letters of U+00C0 to U+017F: one or two letters, upper case where the
// character is a capital; "" for the two signs in the range.
constexpr const char* kLatin[] = {
    // U+00C0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};

// One character of UTF-8 text at p (which has at least one byte before its NUL):
// its folded form and its size in bytes.
size_t FoldChar(const unsigned char* p, Folded& f) {
  f = Folded{};
  unsigned c = p[0];
  auto letters = [&](const char* text, bool upper) {
    f.kind = *text == '\0' ? Kind::Break : upper ? Kind::Upper : Kind::Lower;
    for (; *text != '\0' && f.size < 2; ++text) f.text[f.size++] = FoldAscii(*text);
  };
  if (c < 0x80) {
    if (c >= 'A' && c <= 'Z') {
      f.kind = Kind::Upper;
      f.text[f.size++] = static_cast<char>(c - 'A' + 'a');
    } else if (c >= 'a' && c <= 'z') {
      f.kind = Kind::Lower;
      f.text[f.size++] = static_cast<char>(c);
    } else if (c >= '0' && c <= '9') {
      f.kind = Kind::Digit;
      f.text[f.size++] = static_cast<char>(c);
    } else if (c == '+') {
      f.kind = Kind::Plus;
      f.text[f.size++] = 'p';
    } else {
      f.kind = c == '\'' ? Kind::Drop : Kind::Break;
    }
    return 1;
  }
  // The length of the sequence, and whether it is whole.
  size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  for (size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) n = 1;
  }
  if (n == 1) {
    f.kind = Kind::Break;  // a stray byte divides like a mark
    return 1;
  }
  unsigned cp = n == 2 ? ((c & 0x1F) << 6) | (p[1] & 0x3F)
                : n == 3 ? ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)
                         : ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  if (cp >= 0xC0 && cp <= 0x17F) {
    const char* base = kLatin[cp - 0xC0];
    letters(base, *base >= 'A' && *base <= 'Z');
  } else if (cp == 0x2019) {
    f.kind = Kind::Drop;  // a typographic apostrophe
  } else if (cp < 0xC0 || (cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0x3000 && cp <= 0x303F) ||
             (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF) {
    f.kind = Kind::Break;  // spaces, signs, punctuation, symbols
  } else {
    // Letters of other scripts are kept as they are.
    f.kind = Kind::Other;
    for (size_t k = 0; k < n; ++k) (k < 3 ? f.text[k] : f.more[k - 3]) = static_cast<char>(p[k]);
    f.size = static_cast<uint8_t>(n);
  }
  return n;
}

bool IsLetterKind(Kind k) { return k == Kind::Upper || k == Kind::Lower || k == Kind::Digit || k == Kind::Plus || k == Kind::Other; }

void AppendFolded(const Folded& f, char* out, size_t& n) {
  for (uint8_t k = 0; k < f.size; ++k) out[n++] = k < 3 ? f.text[k] : f.more[k - 3];
}

// The folded key of a name, with its word beginnings and where its own words
// begin (after the first vendor bytes).
struct Key {
  char text[kMaxKey + 1];
  uint8_t length = 0;
  uint8_t starts[kMaxKey];
  uint8_t words = 0;
  uint8_t own = 0;
};

void FoldName(const char* name, size_t length, size_t vendor, Key& key) {
  // Decode first: a capital begins a word also when a small letter follows it
  // ("MSPaint"), which needs the next character's kind.
  constexpr size_t kMaxChars = 300;
  Folded chars[kMaxChars];
  size_t at[kMaxChars];
  size_t count = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  // FoldChar reads whole sequences only: a cut one is a stray byte.
  unsigned char copy[kMaxKey + 5];
  const size_t n0 = std::min(length, kMaxKey + 0);
  memcpy(copy, p, n0);
  copy[n0] = '\0';
  for (size_t i = 0; copy[i] != '\0' && count < kMaxChars;) {
    at[count] = i;
    i += FoldChar(copy + i, chars[count]);
    ++count;
  }
  key.length = 0;
  key.words = 0;
  key.own = 0;
  bool ownSet = vendor == 0;
  Kind previous = Kind::Break;
  size_t n = 0;
  bool ownStart = false;  // the next letter begins the name's own words
  for (size_t i = 0; i < count; ++i) {
    const Folded& f = chars[i];
    if (!ownSet && at[i] >= vendor) {
      ownSet = true;
      ownStart = true;
      key.own = static_cast<uint8_t>(n);
    }
    if (f.kind == Kind::Drop) continue;
    if (!IsLetterKind(f.kind)) {
      previous = Kind::Break;
      continue;
    }
    if (n + f.size > kMaxKey) break;
    const Kind next = i + 1 < count ? chars[i + 1].kind : Kind::Break;
    bool begins = previous == Kind::Break || ownStart;
    if (f.kind == Kind::Upper && (previous == Kind::Lower || (previous == Kind::Upper && next == Kind::Lower))) begins = true;
    if ((f.kind == Kind::Digit) != (previous == Kind::Digit)) begins = true;
    if ((f.kind == Kind::Plus) != (previous == Kind::Plus)) begins = true;
    if (begins && (key.words == 0 || key.starts[key.words - 1] != n)) key.starts[key.words++] = static_cast<uint8_t>(n);
    AppendFolded(f, key.text, n);
    previous = f.kind;
    ownStart = false;
  }
  if (!ownSet || key.own > n) key.own = static_cast<uint8_t>(n);
  key.length = static_cast<uint8_t>(n);
  key.text[n] = '\0';
}

// The query's letters as one run; false when it has none or too many.
bool FoldQuery(const char* query, char* out, size_t& n) {
  n = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(query);
  for (size_t i = 0; p[i] != '\0';) {
    Folded f;
    i += FoldChar(p + i, f);
    if (!IsLetterKind(f.kind)) continue;
    if (n + f.size > kMaxQueryLetters) return false;
    AppendFolded(f, out, n);
  }
  out[n] = '\0';
  return n > 0;
}

int LetterBit(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '0' && c <= '9') return 26;
  return -1;
}

int PairBit(char a, char b) {
  uint32_t h = (static_cast<unsigned char>(a) * 0x9E3779B1u) ^ (static_cast<unsigned char>(b) * 0x85EBCA77u);
  return static_cast<int>((h * 0xC2B2AE3Du) >> 26);
}

uint64_t LettersOf(const char* text, size_t n) {
  uint64_t bits = 0;
  for (size_t i = 0; i < n; ++i) {
    int b = LetterBit(text[i]);
    if (b >= 0) bits |= uint64_t{1} << b;
  }
  return bits;
}

uint64_t PairsOf(const char* text, size_t n) {
  uint64_t bits = 0;
  for (size_t i = 0; i + 1 < n; ++i) bits |= uint64_t{1} << PairBit(text[i], text[i + 1]);
  return bits;
}

// ---- The tables ----

const char* KeyText(const Entry& e) { return g_keys.data() + e.key; }
std::string_view NameOf(const Entry& e) {
  return std::string_view(((e.flags & kOwnName) ? g_keys.data() : e.command) + e.name, e.nameLength);
}
// Names compared without case, as the list sorts them.
int CompareNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
uint8_t WordCount(const Entry& e) { return static_cast<uint8_t>(g_keys[e.key + e.length + 1]); }
uint8_t WordStart(const Entry& e, int j) { return static_cast<uint8_t>(g_keys[e.key + e.length + 2 + j]); }

const char* Suffix(uint32_t word) {
  const Entry& e = g_entries[word >> 8];
  return KeyText(e) + (word & 0xFF);
}

// The range of g_words whose text begins with the n bytes of q, within [lo, hi).
std::pair<size_t, size_t> Range(const char* q, size_t n, size_t lo, size_t hi) {
  auto first = std::lower_bound(g_words.begin() + lo, g_words.begin() + hi, q,
                                [n](uint32_t w, const char* s) { return strncmp(Suffix(w), s, n) < 0; });
  auto last = std::upper_bound(first, g_words.begin() + hi, q,
                               [n](const char* s, uint32_t w) { return strncmp(s, Suffix(w), n) < 0; });
  return {static_cast<size_t>(first - g_words.begin()), static_cast<size_t>(last - g_words.begin())};
}

// The first eight bytes of text (zeros past its end) as one number that orders
// as the bytes do.
uint64_t Head(const char* text) {
  uint64_t head = 0;
  size_t k = 0;
  for (; k < 8 && text[k] != '\0'; ++k) head = head << 8 | static_cast<unsigned char>(text[k]);
  return k == 0 ? 0 : head << (8 * (8 - k));
}

uint16_t Saturate16(uint64_t v) { return static_cast<uint16_t>(v > 0xFFFF ? 0xFFFF : v); }

// ---- Answering a query ----

// Tier (3 bits), fewer starts (16), the closer match (24), then the name's
// alphabetical place (16, padded to 21): one number compares them all.
uint64_t Order(MatchTier tier, const Entry& e, uint32_t fine) {
  return (uint64_t{tier} << 61) | (uint64_t{static_cast<uint16_t>(0xFFFF - e.starts)} << 45) |
         (uint64_t{fine & 0xFFFFFF} << 21) | e.rank;
}

MatchTier TierOf(const Found& f) { return static_cast<MatchTier>(f.order >> 61); }

// Records entry as matched in tier (keeping a better tier it already has).
void Note(int32_t entry, MatchTier tier, uint32_t fine) {
  const Entry& e = g_entries[static_cast<size_t>(entry)];
  if (e.flags & kHidden) return;
  uint64_t order = Order(tier, e, fine);
  uint32_t slot = g_slot[static_cast<size_t>(entry)];
  if (slot < g_found.size() && g_found[slot].entry == entry) {
    if (order < g_found[slot].order) g_found[slot].order = order;
    return;
  }
  g_slot[static_cast<size_t>(entry)] = static_cast<uint32_t>(g_found.size());
  g_found.push_back(Found{order, entry});
}

bool Matched(int32_t entry) {
  uint32_t slot = g_slot[static_cast<size_t>(entry)];
  return slot < g_found.size() && g_found[slot].entry == entry;
}

size_t CountBetterThan(MatchTier tier) {
  size_t n = 0;
  for (const Found& f : g_found) n += TierOf(f) < tier;
  return n;
}

// Exact, prefix, word and vendor: the word beginnings that the query begins.
void MatchBeginnings(const char* q, size_t m) {
  auto [lo, hi] = Range(q, m, 0, g_words.size());
  for (size_t i = lo; i < hi; ++i) {
    const auto entry = static_cast<int32_t>(g_words[i] >> 8);
    const uint8_t at = g_words[i] & 0xFF;
    const Entry& e = g_entries[static_cast<size_t>(entry)];
    MatchTier tier;
    uint32_t fine = e.length;
    if (at == 0 && m == e.length) {
      tier = TIER_EXACT;  // the whole name, vendor words and all ("windows media player")
    } else if (at == e.own) {
      tier = m == static_cast<size_t>(e.length - e.own) ? TIER_EXACT : TIER_PREFIX;
    } else if (at < e.own) {
      // Within the vendor words; beyond them, into the name itself, a beginning.
      tier = at == 0 && m > e.own ? TIER_PREFIX : TIER_VENDOR;
    } else {
      // The earlier the word among the name's own, then the shorter the name.
      tier = TIER_WORD;
      uint32_t word = 0;
      for (int j = 0; j < WordCount(e); ++j) word += WordStart(e, j) > e.own && WordStart(e, j) <= at;
      fine = word << 16 | static_cast<uint32_t>(e.length - e.own);
    }
    Note(entry, tier, fine);
  }
}

// Initials: the query is the first letters of following words. The closer to
// the first word and the fewer words left over, the better.
bool MatchInitials(const Entry& e, const char* q, size_t m, uint32_t& fine) {
  const int words = WordCount(e);
  const char* key = KeyText(e);
  for (int j = 0; j + static_cast<int>(m) <= words; ++j) {
    size_t k = 0;
    while (k < m && key[WordStart(e, j + static_cast<int>(k))] == q[k]) ++k;
    if (k == m) {
      fine = static_cast<uint32_t>(j) << 16 | static_cast<uint32_t>(words - j - static_cast<int>(m)) << 8 | e.length;
      return true;
    }
  }
  return false;
}

bool IsWordStart(const Entry& e, size_t offset) {
  const int words = WordCount(e);
  for (int j = 0; j < words; ++j) {
    if (WordStart(e, j) == offset) return true;
  }
  return false;
}

// Letters in order, the first at a word beginning of the name's own words: the
// narrowest span wins.
bool MatchLetters(const Entry& e, const char* q, size_t m, uint32_t& fine) {
  const char* key = KeyText(e);
  const int words = WordCount(e);
  uint32_t best = UINT32_MAX;
  for (int j = 0; j < words; ++j) {
    const size_t s = WordStart(e, j);
    if (s < e.own || key[s] != q[0]) continue;
    size_t k = 1;
    size_t p = s + 1;
    for (; k < m && p < e.length; ++p) {
      if (key[p] == q[k]) ++k;
    }
    if (k < m) break;  // a later beginning has still fewer letters after it
    const auto span = static_cast<uint32_t>(p - s);
    if (span < best) best = span;
  }
  if (best == UINT32_MAX) return false;
  fine = best << 8 | e.length;
  return true;
}

// Initials, inside and letters: one pass over the signatures. A tier is looked
// for only while the better ones leave places in a list of wanted.
void MatchScattered(const char* q, size_t m, size_t wanted) {
  const uint64_t letters = LettersOf(q, m);
  const uint64_t pairs = PairsOf(q, m);
  const uint64_t initials = letters << 32;
  const auto count = static_cast<int32_t>(g_entries.size());
  // Matches better than the letters tier, as the scan finds more of them.
  size_t beforeLetters = CountBetterThan(TIER_LETTERS);
  for (int32_t i = 0; i < count; ++i) {
    const Signature& sig = g_signatures[static_cast<size_t>(i)];
    if ((sig.letters & letters) != letters) continue;
    const Entry& e = g_entries[static_cast<size_t>(i)];
    if ((e.flags & kHidden) || Matched(i)) continue;
    uint32_t fine = 0;
    if ((sig.letters & initials) == initials && MatchInitials(e, q, m, fine)) {
      Note(i, TIER_INITIALS, fine);
      ++beforeLetters;
      continue;
    }
    if (m < 3 || beforeLetters >= wanted) continue;
    if ((sig.pairs & pairs) == pairs) {
      const char* own = KeyText(e) + e.own;
      const char* found = strstr(own, q);
      // At a word beginning it was found already (or is a vendor-only run).
      while (found != nullptr && IsWordStart(e, static_cast<size_t>(found - KeyText(e))))
        found = strstr(found + 1, q);
      if (found != nullptr) {
        Note(i, TIER_INSIDE, static_cast<uint32_t>(found - own) << 8 | e.length);
        ++beforeLetters;
        continue;
      }
    }
    if (MatchLetters(e, q, m, fine)) Note(i, TIER_LETTERS, fine);
  }
}

// Near misses: the query with one slip is the beginning of a name or of one of
// its own words. Slipped texts shorter than four letters are not tried: too
// many names begin with three letters.
void MatchNear(const char* q, size_t m) {
  constexpr size_t kMinNear = 4;
  char text[kMaxQueryLetters + 2];
  // Where the slip is: one in the first letter (a letter too many in front)
  // ranks after one further on, which people make more often.
  size_t slipAt = 0;
  auto look = [&](size_t n, size_t lo, size_t hi) {
    if (n < kMinNear) return;
    auto [a, b] = Range(text, n, lo, hi);
    for (size_t w = a; w < b; ++w) {
      const auto entry = static_cast<int32_t>(g_words[w] >> 8);
      const uint8_t at = g_words[w] & 0xFF;
      const Entry& e = g_entries[static_cast<size_t>(entry)];
      if (at < e.own) continue;
      Note(entry, TIER_NEAR,
           static_cast<uint32_t>(at != e.own) << 16 | static_cast<uint32_t>(slipAt == 0) << 15 | e.length);
    }
  };
  memcpy(text, q, m);
  size_t lo = 0;
  size_t hi = g_words.size();
  for (size_t i = 0; i < m && lo < hi; ++i) {
    slipAt = i;
    // [lo, hi): the words that begin with q[0, i).
    // Dropped: q[i].
    memcpy(text + i, q + i + 1, m - i - 1);
    look(m - 1, lo, hi);
    // Swapped: q[i] and q[i + 1].
    if (i + 1 < m && q[i] != q[i + 1]) {
      text[i] = q[i + 1];
      text[i + 1] = q[i];
      memcpy(text + i + 2, q + i + 2, m - i - 2);
      look(m, lo, hi);
    }
    // Changed or added: each letter that follows q[0, i) somewhere. Not the
    // first letter: people rarely miss it, and trying every letter there would
    // cost more than all the rest.
    for (size_t g = i == 0 ? hi : lo; g < hi;) {
      const char c = Suffix(g_words[g])[i];
      if (c == '\0') {
        ++g;  // a word that ends here is sorted first
        continue;
      }
      text[i] = c;
      auto [glo, ghi] = Range(text, i + 1, g, hi);
      if (c != q[i]) {
        memcpy(text + i + 1, q + i + 1, m - i - 1);
        look(m, glo, ghi);  // changed
      }
      memcpy(text + i + 1, q + i, m - i);
      look(m + 1, glo, ghi);  // added
      g = ghi > g ? ghi : g + 1;
    }
    text[i] = q[i];
    memcpy(text + i + 1, q + i + 1, m - i - 1);
    auto [nlo, nhi] = Range(q, i + 1, lo, hi);
    lo = nlo;
    hi = nhi;
  }
}

}  // namespace

uint32_t FadedStarts(uint32_t count, int64_t then, int64_t now) {
  if (count == 0) return 0;
  const double age = now > then ? static_cast<double>(now - then) : 0.0;
  const double faded = static_cast<double>(count) * std::exp2(-age / static_cast<double>(kStartsHalfLife));
  return static_cast<uint32_t>(faded + 0.5);
}

void BeginProgramCount() {
  g_countedEntries = 0;
  g_countedBytes = 0;
}

void CountProgramName(const char* name, size_t length) {
  if (name == nullptr) return;
  ++g_countedEntries;
  // A key is at most twice the name (one letter may fold to two), then its word
  // table; room reserved is taken only as far as it is written.
  const size_t key = std::min(2 * length, kMaxKey);
  g_countedBytes += key + 2 + key;
}

bool AllocProgramNames() {
  try {
    FreeProgramNames();
    const size_t entries = g_countedEntries + kSpareEntries;
    g_entries.reserve(entries);
    g_signatures.reserve(entries);
    g_keys.reserve(g_countedBytes + kSpareKeyBytes);
    g_slot.reserve(entries);
  } catch (const std::bad_alloc&) {
    FreeProgramNames();
    return false;
  }
  return true;
}

void EmptyProgramNames() {
  g_entries.clear();
  g_signatures.clear();
  g_keys.clear();
  g_words.clear();
  g_history.clear();
  g_found.clear();
  g_finished = false;
}

void FreeProgramNames() {
  std::vector<Entry>().swap(g_entries);
  std::vector<Signature>().swap(g_signatures);
  std::vector<char>().swap(g_keys);
  std::vector<uint32_t>().swap(g_words);
  std::vector<HistoryStarts>().swap(g_history);
  std::vector<uint32_t>().swap(g_slot);
  std::vector<Found>().swap(g_found);
  g_finished = false;
}

bool AddProgramName(const ProgramName& name) {
  if (name.name == nullptr || name.commandLine == nullptr) return false;
  // A name is shown whole or not at all: a longer one is cut at a character's beginning.
  size_t length = std::min(name.length, kMaxKey);
  while (length > 0 && length < name.length && (static_cast<unsigned char>(name.name[length]) & 0xC0) == 0x80) --length;
  Key key;
  FoldName(name.name, length, name.vendor, key);
  if (key.length == 0 || key.words == 0) return false;
  Entry e{};
  e.command = name.commandLine;
  e.key = static_cast<uint32_t>(g_keys.size());
  e.length = key.length;
  e.own = key.own;
  e.nameLength = static_cast<uint8_t>(length);
  e.flags = name.fromHistory ? kHistory : 0;
  Signature sig{LettersOf(key.text, key.length), PairsOf(key.text, key.length)};
  for (int j = 0; j < key.words; ++j) {
    int b = LetterBit(key.text[key.starts[j]]);
    if (b >= 0) sig.letters |= uint64_t{1} << (32 + b);
  }
  g_keys.insert(g_keys.end(), key.text, key.text + key.length + 1);
  g_keys.push_back(static_cast<char>(key.words));
  g_keys.insert(g_keys.end(), reinterpret_cast<const char*>(key.starts),
                reinterpret_cast<const char*>(key.starts) + key.words);
  const size_t commandLength = strlen(name.commandLine);
  const auto from = reinterpret_cast<uintptr_t>(name.commandLine);
  const auto at = reinterpret_cast<uintptr_t>(name.name);
  if (at >= from && at + length <= from + commandLength) {
    e.name = static_cast<uint32_t>(name.name - name.commandLine);
  } else {
    e.flags |= kOwnName;
    e.name = static_cast<uint32_t>(g_keys.size());
    g_keys.insert(g_keys.end(), name.name, name.name + length);
  }
  if (name.fromHistory && name.starts > 0) {
    g_history.push_back(HistoryStarts{static_cast<int32_t>(g_entries.size()), name.starts, name.lastUse});
  }
  g_signatures.push_back(sig);
  g_entries.push_back(e);
  g_finished = false;
  return true;
}

namespace {

// A 64-bit hash of text folded to ASCII lower case.
uint64_t HashNoCase(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(FoldAscii(c));
    h *= 1099511628211ull;
  }
  return h;
}

struct Hashed {
  uint64_t hash;
  int32_t entry;
};

// Entries sorted by a hash of their text; groups of equal text follow each
// other. f is called with each group of two or more (first, past the last).
template <typename Text, typename Group>
void ForEqualGroups(Text text, Group group) {
  std::vector<Hashed> list;
  list.reserve(g_entries.size());
  for (size_t i = 0; i < g_entries.size(); ++i) list.push_back(Hashed{HashNoCase(text(g_entries[i])), static_cast<int32_t>(i)});
  std::sort(list.begin(), list.end(), [](const Hashed& a, const Hashed& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.entry < b.entry;
  });
  for (size_t a = 0; a < list.size();) {
    size_t b = a + 1;
    while (b < list.size() && list[b].hash == list[a].hash) ++b;
    if (b - a > 1) group(list.data() + a, list.data() + b);
    a = b;
  }
}

}  // namespace

void FinishProgramNames(int64_t now) {
  try {
    // The learned counts, faded to now.
    for (const HistoryStarts& h : g_history) {
      Entry& e = g_entries[static_cast<size_t>(h.entry)];
      e.starts = Saturate16(FadedStarts(h.count, h.lastUse, now));
    }
    // A history entry of an indexed program gives it its count and is not listed.
    if (!g_history.empty()) {
      ForEqualGroups([](const Entry& e) { return std::string_view(e.command); }, [](const Hashed* first, const Hashed* last) {
        for (const Hashed* h = first; h != last; ++h) {
          Entry& from = g_entries[static_cast<size_t>(h->entry)];
          if (!(from.flags & kHistory)) continue;
          for (const Hashed* p = first; p != last; ++p) {
            Entry& to = g_entries[static_cast<size_t>(p->entry)];
            if ((to.flags & kHistory) || CompareNoCase(to.command, from.command) != 0) continue;
            to.starts = Saturate16(uint64_t{to.starts} + from.starts);
            from.flags |= kHidden;
          }
        }
      });
    }
    // Of equal names, the last added stands, as in the template tree.
    ForEqualGroups([](const Entry& e) { return NameOf(e); }, [](const Hashed* first, const Hashed* last) {
      for (const Hashed* h = first; h != last; ++h) {
        Entry& e = g_entries[static_cast<size_t>(h->entry)];
        if (e.flags & kHidden) continue;
        for (const Hashed* later = h + 1; later != last; ++later) {
          const Entry& l = g_entries[static_cast<size_t>(later->entry)];
          if (!(l.flags & kHidden) && CompareNames(NameOf(l), NameOf(e)) == 0) {
            e.flags |= kHidden;
            break;
          }
        }
      }
    });
    // Each name's place in alphabetical order, for the last tie of the ranking.
    {
      struct Named {
        uint64_t head;  // the first eight bytes, folded, as one number
        int32_t entry;
      };
      std::vector<Named> named;
      named.reserve(g_entries.size());
      for (size_t i = 0; i < g_entries.size(); ++i) {
        const std::string_view n = NameOf(g_entries[i]);
        uint64_t head = 0;
        for (size_t k = 0; k < 8; ++k) {
          head = head << 8 | (k < n.size() ? static_cast<unsigned char>(FoldAscii(n[k])) : 0u);
        }
        named.push_back(Named{head, static_cast<int32_t>(i)});
      }
      std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) {
        if (a.head != b.head) return a.head < b.head;
        int c = CompareNames(NameOf(g_entries[static_cast<size_t>(a.entry)]),
                             NameOf(g_entries[static_cast<size_t>(b.entry)]));
        return c != 0 ? c < 0 : a.entry < b.entry;
      });
      const size_t count = named.size();
      for (size_t p = 0; p < count; ++p) {
        g_entries[static_cast<size_t>(named[p].entry)].rank =
            static_cast<uint16_t>(count <= 0x10000 ? p : p * 0x10000 / count);
      }
    }
    // The word table of the listed entries.
    g_words.clear();
    size_t words = 0;
    for (const Entry& e : g_entries) words += (e.flags & kHidden) ? 0 : WordCount(e);
    g_words.reserve(words);
    for (size_t i = 0; i < g_entries.size(); ++i) {
      const Entry& e = g_entries[i];
      if (e.flags & kHidden) continue;
      for (int j = 0; j < WordCount(e); ++j) g_words.push_back(static_cast<uint32_t>(i) << 8 | WordStart(e, j));
    }
    // Sorted by the first eight bytes as one number, the rest compared only on a
    // tie: most comparisons are then one of integers.
    {
      struct Keyed {
        uint64_t head;
        uint32_t word;
      };
      std::vector<Keyed> keyed;
      keyed.reserve(g_words.size());
      for (uint32_t w : g_words) keyed.push_back(Keyed{Head(Suffix(w)), w});
      std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.head != b.head) return a.head < b.head;
        // Equal heads: both end inside them, or both go on past eight bytes.
        if ((a.head & 0xFF) != 0) {
          int c = strcmp(Suffix(a.word) + 8, Suffix(b.word) + 8);
          if (c != 0) return c < 0;
        }
        return a.word < b.word;
      });
      for (size_t i = 0; i < keyed.size(); ++i) g_words[i] = keyed[i].word;
    }
    g_slot.assign(g_entries.size(), UINT32_MAX);
    g_found.clear();
    g_found.reserve(256);
    g_finished = true;
  } catch (const std::bad_alloc&) {
    // Without its tables the matcher finds nothing; the template tree still knows every name.
    g_words.clear();
    g_finished = false;
  }
}

int MatchPrograms(const char* query, ProgramMatch* out, int max) {
  if (!g_finished || query == nullptr || out == nullptr || max <= 0) return 0;
  char q[kMaxQueryLetters + 1];
  size_t m = 0;
  if (!FoldQuery(query, q, m)) return 0;
  g_found.clear();
  const auto wanted = static_cast<size_t>(max);
  MatchBeginnings(q, m);
  // A tier only counts while the better ones leave room in the list.
  if (m >= 2 && CountBetterThan(TIER_INITIALS) < wanted) MatchScattered(q, m, wanted);
  if (m >= 4 && CountBetterThan(TIER_NEAR) < wanted) MatchNear(q, m);
  const size_t n = std::min(wanted, g_found.size());
  auto better = [](const Found& a, const Found& b) {
    if (a.order != b.order) return a.order < b.order;
    int c = CompareNames(NameOf(g_entries[static_cast<size_t>(a.entry)]), NameOf(g_entries[static_cast<size_t>(b.entry)]));
    return c != 0 ? c < 0 : a.entry < b.entry;
  };
  // The best n in order: chosen in linear time, then sorted among themselves.
  const auto nth = g_found.begin() + static_cast<std::ptrdiff_t>(n);
  if (nth != g_found.end()) std::nth_element(g_found.begin(), nth, g_found.end(), better);
  std::sort(g_found.begin(), nth, better);
  for (size_t i = 0; i < n; ++i) out[i] = ProgramMatch{g_found[i].entry, TierOf(g_found[i])};
  return static_cast<int>(n);
}

std::string_view MatchedName(int32_t entry) {
  return entry >= 0 && static_cast<size_t>(entry) < g_entries.size() ? NameOf(g_entries[static_cast<size_t>(entry)])
                                                                      : std::string_view();
}

const char* MatchedCommandLine(int32_t entry) {
  return entry >= 0 && static_cast<size_t>(entry) < g_entries.size() ? g_entries[static_cast<size_t>(entry)].command
                                                                      : nullptr;
}

uint32_t MatchedStarts(int32_t entry) {
  return entry >= 0 && static_cast<size_t>(entry) < g_entries.size() ? g_entries[static_cast<size_t>(entry)].starts : 0;
}

int ProgramNameCount() {
  int n = 0;
  for (const Entry& e : g_entries) n += !(e.flags & kHidden);
  return n;
}

void NoteProgramStarted(const char* commandLine) {
  if (commandLine == nullptr || *commandLine == '\0') return;
  for (Entry& e : g_entries) {
    if (!(e.flags & kHidden) && CompareNoCase(e.command, commandLine) == 0) e.starts = Saturate16(uint64_t{e.starts} + kOneStart);
  }
}

}  // namespace vm
