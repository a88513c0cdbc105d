// The program matcher: finds the indexed programs, shortcuts, batch files,
// scripts and history entries from a few typed letters of any word of their
// names, the way launcher users type them.
//
// A name is folded into a key once, when it is added: letters and digits only,
// lower case, accents taken off ("Café" is "cafe"), "+" read as "p" ("Notepad++"
// is "notepadpp"), with the places where its words begin: at a blank or any
// other mark, where a capital follows a small letter ("OneNote", "AutoHotkey"),
// and where letters and digits meet ("Office365"). A query is folded the same way
// into one run of letters, so blanks and marks never count.
//
// A match falls into a tier; a better tier always comes first:
//   exact     the whole name ("notepad", "one note" for OneNote)
//   prefix    the name's beginning ("thunder" for Thunderbird)
//   word      the beginning of a later word ("player" for Windows Media Player)
//   initials  the first letters of following words ("wmp", "ah" for AutoHotkey)
//   vendor    only the vendor words the index cuts from names ("mozilla")
//   inside    a run of three or more letters inside a word ("pad" for Notepad)
//   letters   three or more letters in order from a word's beginning ("ahk")
//   near      four or more letters one slip away from a name's or a word's
//             beginning: one letter added, dropped, changed, or two swapped
// Within a tier, what the user starts more often comes first (a count of starts
// from the shell history that halves every week), then the closer match (the
// shorter name, the earlier place), then the name in alphabetical order.
//
// The tables are one compact entry per name, the folded keys in one block, and
// the word beginnings in one array sorted by the text that follows them, so the
// first tiers and the near misses are binary searches; the inside and letters
// tiers scan a small signature per entry. Nothing is allocated per entry: the
// tables are sized by the counting pass of the index. One thread (the one that
// builds the index and serves the bar) uses the matcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vm {

enum MatchTier : uint8_t {
  TIER_EXACT = 0,
  TIER_PREFIX,
  TIER_WORD,
  TIER_INITIALS,
  TIER_VENDOR,
  TIER_INSIDE,
  TIER_LETTERS,
  TIER_NEAR,
  kMatchTiers
};

// The tiers listed ahead of the sentences that the typed words begin; the rest
// come after them.
inline constexpr MatchTier kLastStrongTier = TIER_VENDOR;

// Queries of more letters than this match nothing.
inline constexpr size_t kMaxQueryLetters = 100;

// One hundredth of a start: the unit of the learned counts.
inline constexpr uint32_t kOneStart = 100;
// The time in which a count of starts halves.
inline constexpr int64_t kStartsHalfLife = 7 * 24 * 3600;

struct ProgramMatch {
  int32_t entry;
  MatchTier tier;
};

// What the index hands the matcher for one name.
struct ProgramName {
  const char* name = nullptr;  // as found ("Mozilla Firefox"); shown in the list
  size_t length = 0;           // bytes of name (it need not end with a NUL)
  size_t vendor = 0;           // leading bytes of name that are vendor words the index cuts ("Mozilla ")
  // What starts it; must outlive the tables. A name that lies inside it is kept
  // as a place in it, any other is copied.
  const char* commandLine = nullptr;
  bool fromHistory = false;  // an entry of the shell history rather than of a folder
  uint32_t starts = 0;       // history: its count of starts at lastUse, in kOneStart units
  int64_t lastUse = 0;       // history: seconds since 1970
};

// Counting pass: BeginProgramCount, then one CountProgramName per name.
void BeginProgramCount();
void CountProgramName(const char* name, size_t length);
// After the counting pass: sizes the tables for what was counted, with room to
// spare for names that appear before the next start. False when memory fails.
bool AllocProgramNames();
// Before a build pass: forgets every name, keeps the room.
void EmptyProgramNames();
// Adds a name; false (nothing added) for a name without letters or digits.
bool AddProgramName(const ProgramName& name);
// After the build pass: the learned counts, faded to now, go to the programs
// whose command lines they name (a history entry of an indexed program is then
// not listed twice); of equal names the last added is kept, as the template tree
// keeps it; the word table is sorted.
void FinishProgramNames(int64_t now);
void FreeProgramNames();

// The best matches of query, best first, at most max; their number.
int MatchPrograms(const char* query, ProgramMatch* out, int max);

// The entry's name as found (at most 255 bytes), and its command line; empty
// and nullptr for a wrong entry.
std::string_view MatchedName(int32_t entry);
const char* MatchedCommandLine(int32_t entry);
// The entry's learned weight now, in kOneStart units.
uint32_t MatchedStarts(int32_t entry);
// Names listed (after FinishProgramNames).
int ProgramNameCount();

// A program was started with commandLine now: its count grows at once, so the
// next query sees it before the history is merged again.
void NoteProgramStarted(const char* commandLine);

// A count of starts (in kOneStart units) made at time then, faded to now.
uint32_t FadedStarts(uint32_t count, int64_t then, int64_t now);

}  // namespace vm
