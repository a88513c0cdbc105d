// The program index and the shell history.
//
// Each pass walks the same folders in the same order: the sizing pass counts the
// patterns into the tree's sizes and the command lines' bytes into S, the build
// pass stores every command line in the one buffer and compiles the name into the
// tree with the stored line on its last node. The buffer never moves once
// allocated, so the nodes may point into it.
//
// The history: the shell executor and the recent-documents walk append entries to
// "\TempShellCmd.txt"; a merge folds them into "\RecentShellCmd.txt", newest first,
// one entry per name. The merged list is indexed in every build, also when nothing
// was pending, so that the names opened before stay known after a rebuild.
//
// Each merged entry keeps a count of its starts in a fourth field, in hundredths,
// as it stood at the entry's time: a merge fades it to the time of each newer
// pending entry and adds one for it (see FadedStarts), so the count halves in a
// week without use. A pending entry no newer than the merged one adds nothing:
// the recent-documents walk collects the same documents at every start. A line
// of three fields, as older versions wrote them, counts one start.
#include "language/program_index.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "language/recent_file.h"
#include "language/words.h"
#include "support/ascii.h"
#include "support/clock.h"
#include "support/current_folder_edge.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

namespace {

// A stored entry: a path of at most kMaxPath - 1 bytes, its terminator and the
// extra zero byte behind it.
constexpr size_t kEntryMax = kMaxPath + 1;
constexpr size_t kHistoryNameSize = 200;
constexpr size_t kHistoryCommandSize = 264;
constexpr size_t kHistoryLineMax = 259;
constexpr size_t kPathVariableMax = 8192;

std::vector<char> g_lines;  // the command-line buffer
size_t g_counted = 0;       // S
// The folder listings of the sizing pass, kept for the build pass that follows it
// at start-up: listing a large Start menu is most of the index's time, and the
// two passes must see the same files anyway. Emptied by that build pass.
std::unordered_map<std::string, std::vector<DirEntry>> g_listings;

const ProcessStateReset kReset([] {
  FreeCommandLines();
  g_counted = 0;
  g_listings.clear();
});

std::string ListingKey(const std::string& folder, const std::string& filter) { return folder + '\n' + filter; }

// The filter ScanFolder lists a folder with.
std::string ListingFilter(const char* pattern, bool recursive) {
  if (recursive) return "*.*";
  return strcmp(pattern, "*") == 0 ? std::string("*") : std::string("*") + pattern;
}

// The entries of folder matching filter: listed now (and kept, when sizing), or
// as the sizing pass listed them. nullptr when the folder cannot be listed.
const std::vector<DirEntry>* Listing(const std::string& folder, const std::string& filter, bool sizing,
                                     std::vector<DirEntry>& own) {
  std::string key = ListingKey(folder, filter);
  // Kept by the sizing pass, or (in a sizing pass) listed ahead by a prefetch.
  auto kept = g_listings.find(key);
  if (kept != g_listings.end()) return &kept->second;
  std::vector<DirEntry>& entries = sizing ? g_listings[key] : own;
  if (ListFolder(folder.c_str(), filter.c_str(), entries) != 1) return nullptr;
  return &entries;
}

struct HistoryRecord {
  char name[kHistoryNameSize];
  char command[kHistoryCommandSize];
  int64_t time;
  uint32_t starts;  // kOneStart units, as at time
  bool pending;     // read from the pending file
  bool duplicate;
};

// Stores text at offset with its terminator; the caller then steps over the
// extra zero with IncrementSysCount. nullptr when it would not fit.
const char* StoreLine(const char* text, size_t& offset) {
  size_t n = strlen(text);
  if (offset + n + 2 > g_lines.size()) return nullptr;
  char* at = g_lines.data() + offset;
  memcpy(at, text, n + 1);
  offset += n + 1;
  return at;
}

// Finds pattern in name without regard to case; its position or npos.
size_t FindNoCase(const std::string& name, const char* pattern) {
  std::string lowerName = LowerAscii(name);
  return lowerName.find(LowerAscii(pattern));
}

bool SameFolder(const std::string& a, const std::string& b) { return LowerAscii(a) == LowerAscii(b); }

std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// One history line: "name;command line;time", and the count of starts when a
// fourth field holds it (one start when not). False for a line with fewer than
// three fields.
bool ReadHistoryLine(char* line, HistoryRecord& record) {
  char* fields[4];
  int count = 0;
  char* save = nullptr;
  for (char* f = strtok_r(line, ";", &save); f != nullptr && count < 4; f = strtok_r(nullptr, ";", &save)) {
    fields[count++] = f;
  }
  if (count < 3) return false;
  record = HistoryRecord{};
  CopyBounded(record.name, sizeof record.name, fields[0]);
  CopyBounded(record.command, sizeof record.command, fields[1]);
  record.time = strtol(fields[2], nullptr, 10);
  record.starts = kOneStart;
  if (count == 4) {
    const long long starts = strtoll(fields[3], nullptr, 10);
    record.starts = starts <= 0 ? 0 : starts > 100000000 ? 100000000u : static_cast<uint32_t>(starts);
  }
  return true;
}

// Appends the records of path to list, up to kHistoryReadMax in all. An entry
// without a command line (its target was gone when it was recorded) is dropped
// here. False when the file cannot be opened.
bool ReadHistoryFile(const char* path, std::vector<HistoryRecord>& list, bool pending) {
  FilePtr file = OpenFileUtf8(path, "rb");
  if (!file) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s", path);
    return false;
  }
  char line[kHistoryLineMax + 1];
  while (static_cast<int>(list.size()) < kHistoryReadMax && fgets(line, sizeof line, file.get()) != nullptr) {
    size_t n = strlen(line);
    bool whole = n > 0 && line[n - 1] == '\n';
    if (!whole && !feof(file.get())) {
      // An overlong line is no entry; its rest must not be read as lines of its own.
      int c;
      while ((c = fgetc(file.get())) != EOF && c != '\n') {
      }
      continue;
    }
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
    HistoryRecord record;
    if (!ReadHistoryLine(line, record) || record.command[0] == '\0') continue;
    record.pending = pending;
    list.push_back(record);
  }
  return true;
}

// Indexes one history record; false when the buffer is full.
bool IndexHistoryRecord(const HistoryRecord& record, size_t& offset, bool sizing, FoundNames& to) {
  FoundName found{record.name, strlen(record.name), 0, record.name, nullptr, true, record.starts, record.time};
  if (sizing) {
    to.Take(found, true);
    g_counted += strlen(record.command) + 2;
    return true;
  }
  const char* stored = StoreLine(record.command, offset);
  if (stored == nullptr || IncrementSysCount(offset) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "UpdateShellCmdFile: Failed to increament count\n");
    return false;
  }
  found.commandLine = stored;
  to.Take(found, false);
  return true;
}

// The counts of starts of one name's records [first, last), newest first: the
// newest record takes the count of the merged one, faded to each newer pending
// record's time, with one start for each.
void CountStarts(HistoryRecord* first, HistoryRecord* last) {
  const HistoryRecord* merged = nullptr;
  for (HistoryRecord* r = first; r != last && merged == nullptr; ++r) {
    if (!r->pending) merged = r;
  }
  uint32_t starts = merged != nullptr ? merged->starts : 0;
  int64_t then = merged != nullptr ? merged->time : INT64_MIN;
  const int64_t base = then;
  for (HistoryRecord* r = last; r != first;) {
    --r;  // oldest first
    if (!r->pending || r->time <= base) continue;
    starts = (then == INT64_MIN ? 0 : FadedStarts(starts, then, r->time)) + kOneStart;
    then = r->time;
  }
  first->starts = starts;
}

void WriteHistoryRecord(FILE* file, const HistoryRecord& record) {
  fprintf(file, "%s;%s;%d;%u\r\n", record.name, record.command, static_cast<int>(static_cast<int32_t>(record.time)),
          static_cast<unsigned>(record.starts));
}

}  // namespace

std::vector<IndexFolder> ProgramIndexFolders(const char* personalFolder) {
  std::vector<IndexFolder> folders;
  auto add = [&](const std::string& folder, std::vector<const char*> patterns, bool recursive) {
    if (folder.empty()) return;
    folders.push_back(IndexFolder{WithoutTrailingSeparator(folder), std::move(patterns), recursive});
  };
  auto shell = [](const char* name) {
    char path[kMaxPath];
    return GetShellFolder(name, path, sizeof path) == 1 ? std::string(path) : std::string();
  };
  add(shell("Desktop"), {"*"}, false);
  add(shell("Common Desktop"), {"*"}, false);
  add(shell("Programs"), {".lnk"}, true);
  add(shell("Common Programs"), {".lnk"}, true);
  IndexSystemFolders& system = Seam<IndexSystemFolders>::Get();
  std::string windows;
  std::string systemFolder;
  if (system.WindowsFolder(windows)) add(windows, {".exe"}, false);
  if (system.SystemFolder(systemFolder)) add(systemFolder, {".exe"}, false);
  std::string path;
  if (system.PathVariable(path)) {
    if (path.size() > kPathVariableMax) path.resize(kPathVariableMax);
    // "%path%" names the system folders too, and often a folder twice; each is
    // scanned once, or its programs would take their room in the buffer twice.
    std::vector<std::string> seen{WithoutTrailingSeparator(windows), WithoutTrailingSeparator(systemFolder)};
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find(';', start);
      if (end == std::string::npos) end = path.size();
      std::string folder = WithoutTrailingSeparator(path.substr(start, end - start));
      bool twice = std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return SameFolder(s, folder); });
      if (!folder.empty() && !twice) {
        add(folder, {".exe", ".lnk", ".bat"}, false);
        seen.push_back(folder);
      }
      start = end + 1;
    }
  }
  if (personalFolder != nullptr && *personalFolder != '\0')
    add(personalFolder, {".exe", ".lnk", ".bat", ".scr"}, false);
  return folders;
}

bool AllocCommandLines(size_t counted) {
  try {
    std::vector<char>(counted + kCommandLineSpare, '\0').swap(g_lines);
  } catch (const std::bad_alloc&) {
    FreeCommandLines();
    return false;
  }
  return true;
}

void EmptyCommandLines() { std::fill(g_lines.begin(), g_lines.end(), '\0'); }

void FreeCommandLines() { std::vector<char>().swap(g_lines); }

size_t CommandLinesCapacity() { return g_lines.size(); }

size_t CommandLinesCounted() { return g_counted; }

int IncrementSysCount(size_t& offset) {
  ++offset;
  if (offset + kEntryMax > g_lines.size()) {
    Log(1, LOG_FILE_AND_DEBUGGER, "IncrementSysCount len of sys cmds is more than \n");
    return -1;
  }
  return 1;
}

void ScanFolder(const char* folder, const char* pattern, size_t& offset, bool recursive, bool sizing,
                FoundNames& to) {
  Log(4, LOG_FILE_AND_DEBUGGER, "#### Getting Files from %s ###\n", folder);
  bool everyFile = strcmp(pattern, "*") == 0;
  std::string filter = ListingFilter(pattern, recursive);
  std::vector<DirEntry> own;
  const std::vector<DirEntry>* entries = Listing(folder, filter, sizing, own);
  if (entries == nullptr) return;
  int seen = 0;
  for (const DirEntry& entry : *entries) {
    std::string full = std::string(folder) + "\\" + entry.name;
    if (entry.folder) {
      if (recursive) ScanFolder(full.c_str(), pattern, offset, recursive, sizing, to);
      continue;
    }
    ++seen;
    std::string name = entry.name;
    if (!everyFile) {
      size_t at = FindNoCase(name, pattern);
      if (at == std::string::npos) continue;
      name.resize(at);
    }
    char text[kMaxPath];
    if (FilterProgramName(name.c_str(), text, sizeof text) != 0) continue;
    if (full.size() > kMaxPath - 1) {
      // A cut path would name another file.
      Log(3, LOG_FILE_AND_DEBUGGER, "ScanFolder: %s is too long to index\n", full.c_str());
      continue;
    }
    // The vendor word the filter cut from the name's front, if it cut one.
    const size_t kept = strlen(text);
    const size_t vendor = kept < name.size() && memcmp(name.data() + name.size() - kept, text, kept) == 0
                              ? name.size() - kept
                              : 0;
    FoundName found{name.c_str(), name.size(), vendor, text, nullptr, false, 0, 0};
    if (sizing) {
      to.Take(found, true);
      g_counted += full.size() + 2;
      continue;
    }
    const char* stored = StoreLine(full.c_str(), offset);
    if (stored == nullptr || IncrementSysCount(offset) != 1) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to increment sys commands\n");
      break;
    }
    // The name as the stored line holds it, behind the folder.
    found.name = stored + strlen(folder) + 1;
    found.commandLine = stored;
    to.Take(found, false);
  }
  Log(4, LOG_FILE_AND_DEBUGGER, "\t %d found \n", seen);
}

int UpdateShellCmdFile(size_t& offset, bool sizing, FoundNames& to) {
  char pendingPath[kMaxPath];
  char mergedPath[kMaxPath];
  if (GenerateUserDirFname("\\TempShellCmd.txt", pendingPath) != 1 ||
      GenerateUserDirFname("\\RecentShellCmd.txt", mergedPath) != 1) {
    return -1;
  }
  std::vector<HistoryRecord> list;
  list.reserve(kHistoryReadMax);
  if (!PathExists(pendingPath)) {
    // Nothing to merge: the merged list is indexed as it stands.
    if (PathExists(mergedPath) && ReadHistoryFile(mergedPath, list, false)) {
      int n = 0;
      for (const HistoryRecord& record : list) {
        if (n++ == kHistoryWriteMax || !IndexHistoryRecord(record, offset, sizing, to)) break;
      }
    }
    return 0;
  }
  if (!ReadHistoryFile(pendingPath, list, true)) return -1;
  if (PathExists(mergedPath) && !ReadHistoryFile(mergedPath, list, false)) return -1;

  std::stable_sort(list.begin(), list.end(), [](const HistoryRecord& a, const HistoryRecord& b) {
    int c = strcmp(a.name, b.name);
    return c != 0 ? c < 0 : a.time > b.time;
  });
  for (size_t i = 1; i < list.size(); ++i) list[i].duplicate = strcmp(list[i].name, list[i - 1].name) == 0;
  for (size_t a = 0; a < list.size();) {
    size_t b = a + 1;
    while (b < list.size() && list[b].duplicate) ++b;
    CountStarts(list.data() + a, list.data() + b);
    a = b;
  }
  std::stable_sort(list.begin(), list.end(), [](const HistoryRecord& a, const HistoryRecord& b) {
    if (a.duplicate != b.duplicate) return !a.duplicate;
    return a.time > b.time;
  });

  // The merged file is rewritten in place before the pending one goes: when it
  // cannot be written, both stay as they were and the next merge tries again.
  FilePtr out = OpenFileUtf8(mergedPath, "wb");
  if (!out) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s", mergedPath);
    return -1;
  }
  bool indexing = true;
  int written = 0;
  for (const HistoryRecord& record : list) {
    if (record.duplicate || written == kHistoryWriteMax) break;
    WriteHistoryRecord(out.get(), record);
    ++written;
    // A full buffer ends the indexing, not the history.
    if (indexing) indexing = IndexHistoryRecord(record, offset, sizing, to);
  }
  bool complete = fflush(out.get()) == 0 && !ferror(out.get());
  out.reset();
  if (!complete) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s", mergedPath);
    return -1;
  }
  DeleteFileUtf8(pendingPath);
  return 1;
}

int AddShellHistory(const char* path, const char* commandLine, int64_t time, bool mustExist) {
  if (path == nullptr || commandLine == nullptr) return -1;
  // A folder typed with its closing backslash is named after the folder.
  std::string typed = path;
  while (typed.size() > 1 && typed.back() == '\\') typed.pop_back();
  size_t slash = typed.find_last_of('\\');
  std::string name = slash != std::string::npos ? typed.substr(slash + 1) : typed;
  std::string command;
  if (*commandLine != '\0' && !Seam<CurrentFolderEdge>::Get().FullPath(commandLine, command, kMaxPath)) command.clear();
  if (mustExist && !command.empty() && !PathExists(command.c_str())) command.clear();
  // The line's fields are split at ";" and end at the line break: a name or path
  // holding either would be read back as another entry.
  if (name.empty() || name.find_first_of(";\r\n") != std::string::npos ||
      command.find_first_of(";\r\n") != std::string::npos) {
    Log(3, LOG_FILE_AND_DEBUGGER, "AddShellHistory: %s cannot be kept in the history\n", path);
    return -1;
  }
  if (name.size() >= kHistoryNameSize) name.resize(kHistoryNameSize - 1);
  char pendingPath[kMaxPath];
  if (GenerateUserDirFname("\\TempShellCmd.txt", pendingPath) != 1) return -1;
  FilePtr file = OpenFileUtf8(pendingPath, "ab");
  if (!file) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s", pendingPath);
    return -1;
  }
  if (time == 0) time = static_cast<int64_t>(Seam<Clock>::Get().Now());
  fprintf(file.get(), "%s;%s;%d\r\n", name.c_str(), command.c_str(), static_cast<int>(static_cast<int32_t>(time)));
  return 1;
}

struct ProgramListingPrefetch::State {
  std::string personalFolder;
  std::vector<IndexFolder> folders;
  std::unordered_map<std::string, std::vector<DirEntry>> listings;  // the thread's own until it is joined
  std::thread thread;
  bool taken = false;
};

namespace {

ProgramListingPrefetch::State* g_prefetch = nullptr;

// What ScanFolder would list, listed the same way under the same keys.
void ListAhead(const std::string& folder, const std::string& filter, bool recursive,
               std::unordered_map<std::string, std::vector<DirEntry>>& listings) {
  std::vector<DirEntry> entries;
  if (ListFolder(folder.c_str(), filter.c_str(), entries) != 1) return;  // the pass tries again, and fails alike
  std::vector<DirEntry>& kept = listings[ListingKey(folder, filter)];
  kept = std::move(entries);
  if (!recursive) return;
  for (const DirEntry& entry : kept) {
    if (entry.folder) ListAhead(folder + "\\" + entry.name, filter, true, listings);
  }
}

}  // namespace

ProgramListingPrefetch::ProgramListingPrefetch(const char* personalFolder) : state_(std::make_unique<State>()) {
  state_->personalFolder = personalFolder != nullptr ? personalFolder : "";
  // The folders are found here, on the index's own thread (the registry and the
  // seams); the other thread only lists them.
  state_->folders = ProgramIndexFolders(personalFolder);
  State* state = state_.get();
  try {
    state_->thread = std::thread([state] {
      try {
        for (const IndexFolder& f : state->folders) {
          for (const char* pattern : f.patterns)
            ListAhead(f.folder, ListingFilter(pattern, f.recursive), f.recursive, state->listings);
        }
      } catch (...) {
        // Nothing listed ahead is lost: the counting pass lists what is missing.
        state->listings.clear();
      }
    });
  } catch (const std::system_error&) {
    return;  // no thread: the counting pass lists everything itself
  }
  g_prefetch = state;
}

void ProgramListingPrefetch::Wait() {
  if (state_->thread.joinable()) state_->thread.join();
}

ProgramListingPrefetch::~ProgramListingPrefetch() {
  Wait();
  if (g_prefetch == state_.get()) g_prefetch = nullptr;
}

int BuildProgramIndex(const char* personalFolder, bool sizing, FoundNames& to) {
  size_t offset = 0;
  if (sizing) {
    g_counted = 0;
    g_listings.clear();
    ProgramListingPrefetch::State* ahead = g_prefetch;
    if (ahead != nullptr && !ahead->taken &&
        ahead->personalFolder == (personalFolder != nullptr ? personalFolder : "")) {
      if (ahead->thread.joinable()) ahead->thread.join();
      g_listings = std::move(ahead->listings);
      ahead->taken = true;
    }
  }
  for (const IndexFolder& folder : ProgramIndexFolders(personalFolder)) {
    for (const char* pattern : folder.patterns) {
      ScanFolder(folder.folder.c_str(), pattern, offset, folder.recursive, sizing, to);
    }
  }
  if (sizing) {
    char ignored[kRecentFilePathSize];
    Seam<RecentFileReader>::Get().GetLastRecentFile(ignored, 1);
  }
  UpdateShellCmdFile(offset, sizing, to);
  if (!sizing) g_listings.clear();
  return static_cast<int>(sizing ? g_counted : offset);
}

}  // namespace vm
