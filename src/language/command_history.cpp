// The command history: the last 100 sentences the user entered, in a ring of
// UTF-16 entries, kept in "\LastCmds.txt" of the per-user data folder as UTF-16LE
// lines (no byte-order mark), oldest first. The index names the slot the next
// sentence goes to; -1 means the file has not been read yet. An empty slot ends a
// run of the ring, so an empty sentence is never stored.
#include "language/command_history.h"

#include <cstring>
#include <string>

#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/text.h"

namespace vm {

namespace {

struct History {
  std::u16string slots[kHistorySize];
  int index = -1;
  char path[kMaxPath] = "";
};

History& Ring() {
  static History h;
  return h;
}

const ProcessStateReset kReset([] { Ring() = History{}; });

// Lower case for comparing prefixes: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic capitals. Written out so both builds compare alike.
char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c < 0xC0) return c;
  if (c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddPairs ? (c % 2 == 1) : (c % 2 == 0)) return static_cast<char16_t>(c + 1);
    return c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  return c;
}

bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  }
  return true;
}

bool EnsurePath() {
  History& h = Ring();
  if (h.path[0] != '\0') return true;
  char path[kMaxPath];
  if (GenerateUserDirFname("\\LastCmds.txt", path) != 1) return false;
  CopyBounded(h.path, sizeof h.path, path);
  return true;
}

// One entry from the characters of a line: cut at a NUL (entries are C strings
// to the rest of the program) and at the longest entry, never inside a surrogate pair.
std::u16string Entry(std::u16string line) {
  size_t nul = line.find(u'\0');
  if (nul != std::u16string::npos) line.resize(nul);
  if (line.size() > static_cast<size_t>(kHistoryEntryMax)) {
    size_t n = kHistoryEntryMax;
    if (line[n - 1] >= 0xD800 && line[n - 1] <= 0xDBFF) --n;
    line.resize(n);
  }
  return line;
}

int Load() {
  History& h = Ring();
  for (auto& slot : h.slots) slot.clear();
  h.index = 0;
  if (!EnsurePath()) return -1;
  FilePtr f = OpenFileUtf8(h.path, "rb");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s", h.path);
    return -1;
  }
  std::u16string line;
  bool full = false;
  auto take = [&]() {
    // A CR before the LF belongs to the line end, not to the sentence.
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    std::u16string entry = Entry(line);
    line.clear();
    if (entry.empty()) return;
    h.slots[h.index] = entry;
    if (++h.index == kHistorySize) full = true;
  };
  unsigned char pair[2];
  while (!full && fread(pair, 1, 2, f.get()) == 2) {
    char16_t unit = static_cast<char16_t>(pair[0] | (pair[1] << 8));
    if (unit == u'\n') {
      take();
    } else if (line.size() <= static_cast<size_t>(kHistoryEntryMax)) {
      line.push_back(unit);  // the rest of an overlong line is dropped
    }
  }
  if (!full && !line.empty()) take();  // a last line without its line feed
  if (h.index == kHistorySize) h.index = 0;
  return 1;
}

void Save() {
  History& h = Ring();
  FilePtr f = OpenFileUtf8(h.path, "wb");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s for writing", h.path);
    return;
  }
  std::string bytes;
  auto put = [&](const std::u16string& entry) {
    for (char16_t unit : entry) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    bytes.append("\n\0", 2);
  };
  for (int i = h.index; i < kHistorySize && !h.slots[i].empty(); ++i) put(h.slots[i]);
  for (int i = 0; i < h.index && !h.slots[i].empty(); ++i) put(h.slots[i]);
  if (fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s for writing", h.path);
  }
}

// The stored form of a typed sentence: one line of the file at most, cut to the
// longest entry.
std::u16string StoredForm(const char* text) {
  std::u16string units = Utf8ToUtf16(text, kHistoryEntryMax);
  size_t end = units.find_first_of(u"\r\n");
  if (end != std::u16string::npos) units.resize(end);
  return Entry(units);
}

}  // namespace

void SetHistoryPath(const char* path) {
  History& h = Ring();
  CopyBounded(h.path, sizeof h.path, path);
  h.index = -1;
}

int LoadHistory() {
  try {
    return Load();
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "LoadHistory:: Unknown Exception\n");
    return -1;
  }
}

void AddHistory(const char* text) {
  try {
    History& h = Ring();
    if (h.index < 0) Load();
    std::u16string entry = StoredForm(text);
    if (entry.empty()) return;
    int newest = (h.index + kHistorySize - 1) % kHistorySize;
    if (h.slots[newest] == entry) return;
    h.slots[h.index] = entry;
    h.index = (h.index + 1) % kHistorySize;
    if (EnsurePath()) Save();
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "AddHistory:: Unknown Exception\n");
  }
}

std::vector<std::string> ListHistory(const char* prefix) {
  std::vector<std::string> out;
  try {
    History& h = Ring();
    if (h.index < 0) Load();
    std::u16string p = Utf8ToUtf16(prefix);
    auto visit = [&](int i) {
      if (h.slots[i].empty()) return false;
      if (StartsWithNoCase(h.slots[i], p)) out.push_back(Utf16ToUtf8(h.slots[i]));
      return true;
    };
    // Newest first: the slots below the index, then from the top of the ring down
    // to the index itself, which holds the oldest entry once the ring is full.
    for (int i = h.index - 1; i >= 0 && visit(i); --i) {
    }
    for (int i = kHistorySize - 1; i >= h.index && visit(i); --i) {
    }
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ListHistory:: Unknown Exception\n");
  }
  return out;
}

void ResetHistory() {
  History& h = Ring();
  for (auto& slot : h.slots) slot.clear();
  h.index = -1;
  h.path[0] = '\0';
}

}  // namespace vm
