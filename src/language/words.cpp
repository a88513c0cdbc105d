// Reader of Words.xml and the program-name filter. All sections share one pool
// of word slots; a section's list refers into the pool. A word of a section may
// hold blanks ("could you please"): the parser compares it word by word.
#include "language/words.h"

#include <cstring>

#include "language/envelope.h"
#include "support/ascii.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/tagged_line.h"
#include "support/text.h"

namespace vm {

namespace {

struct SectionInfo {
  const char* name;
  int capacity;
};
constexpr SectionInfo kSections[] = {{"NoInterest", 19}, {"Jump", 19},     {"Month", 12},
                                     {"Days", 7},        {"Openings", 60}, {"Fillers", 20},
                                     {"Closings", 20},   {"Glue", 30},     {"Launch", 10}};
constexpr int kSectionCount = WORDS_SECTION_COUNT;
static_assert(sizeof kSections / sizeof kSections[0] == kSectionCount);
constexpr int kMaxSectionWords = 60;

char g_pool[kWordPoolSize][kWordSize];
int g_poolUsed = 0;
int g_generation = 0;
// Each list ends with a null reference.
const char* g_lists[kSectionCount][kMaxSectionWords + 1];

const ProcessStateReset kReset([] {
  memset(g_lists, 0, sizeof g_lists);
  memset(g_pool, 0, sizeof g_pool);
  g_poolUsed = 0;
  ++g_generation;  // what was made from the old lists is stale
});

enum class WordsState { Section, SectionName, WordNum, Word, End };

}  // namespace

int LoadWords(const char* path) {
  ++g_generation;
  memset(g_lists, 0, sizeof g_lists);
  memset(g_pool, 0, sizeof g_pool);
  g_poolUsed = 0;
  FilePtr file = OpenFileUtf8(path, "rb");
  if (!file) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for reading\n", path);
    return -1;
  }
  EnvelopeFileReader lines(file.get());
  WordsState state = WordsState::Section;
  int section = 0;
  int position = 0;
  int remaining = 0;
  char* line;
  int lineNumber;
  while (lines.Next(line, lineNumber)) {
    bool ok = false;
    switch (state) {
      case WordsState::Section:
        ok = strstr(line, "<Section>") != nullptr;
        state = WordsState::SectionName;
        break;
      case WordsState::SectionName: {
        const char* name = GetTagValue("<SectionName>", line);
        if (name == nullptr) break;
        for (int s = 0; s < kSectionCount; ++s) {
          if (strcmp(name, kSections[s].name) == 0) {
            section = s;
            position = 0;
            ok = true;
          }
        }
        state = WordsState::WordNum;
        break;
      }
      case WordsState::WordNum: {
        const char* value = GetTagValue("<WordNum>", line);
        if (value == nullptr) break;
        remaining = ReadDecimal(value);
        if (remaining < 1) remaining = 1;  // a count of 0 still announces one word
        ok = true;
        state = WordsState::Word;
        break;
      }
      case WordsState::Word: {
        const char* word = GetTagValue("<Word>", line);
        if (word == nullptr) break;
        ok = true;
        // Words beyond a list's or the pool's capacity are passed over: a longer
        // list in a newer data file must not stop the whole start-up.
        if (position < kSections[section].capacity && g_poolUsed < kWordPoolSize) {
          CopyBounded(g_pool[g_poolUsed], kWordSize, word);
          g_lists[section][position++] = g_pool[g_poolUsed++];
        } else {
          Log(2, LOG_FILE_AND_DEBUGGER, "Too many words, %s ignored in %s\n", word, kSections[section].name);
        }
        if (--remaining == 0) state = WordsState::End;
        break;
      }
      case WordsState::End:
        ok = strstr(line, "</Section>") != nullptr;
        state = WordsState::Section;
        break;
    }
    if (!ok) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error in %s Line %d\n", path, lineNumber);
      return -1;
    }
  }
  return 1;
}

int FilterProgramName(const char* name, char* out, size_t capacity) {
  if (name == nullptr) return 1;
  for (const char* const* w = g_lists[WORDS_NO_INTEREST]; *w != nullptr; ++w) {
    if (FindNoCase(name, *w) != nullptr) return 1;
  }
  for (const char* const* w = g_lists[WORDS_JUMP]; *w != nullptr; ++w) {
    if (**w != '\0' && StartsWithNoCase(name, *w)) {
      CopyBounded(out, capacity, name + strlen(*w));
      return 0;
    }
  }
  CopyBounded(out, capacity, name);
  return 0;
}

int WordsGeneration() { return g_generation; }

int SectionSize(WordSection section) {
  if (section < 0 || section >= kSectionCount) return 0;
  int n = 0;
  while (n < kSections[section].capacity && g_lists[section][n] != nullptr) ++n;
  return n;
}

const char* SectionWord(WordSection section, int index) {
  if (section < 0 || section >= kSectionCount || index < 0 || index >= kSections[section].capacity) return nullptr;
  return g_lists[section][index];
}

}  // namespace vm
