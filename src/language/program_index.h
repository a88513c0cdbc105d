// The program index and the shell history: the names of the programs, shortcuts,
// batch files and scripts found in a fixed list of folders, and of what the user
// opened through the system before, each with its full path ("command line").
// The index hands every name it finds to whoever builds from it: the template
// tree makes it a pattern whose last node carries the command line, so typing
// the name runs it; the program matcher finds it from a few letters.
//
// The command lines live in one buffer sized at start-up (what the sizing pass
// counted plus spare room for what appears later); the tree's nodes point into it.
// The history is kept in two per-user files: "\TempShellCmd.txt" collects pending
// entries one line at a time, "\RecentShellCmd.txt" holds the merged list. Both
// run inside InitParser, once counting and once building. A history line may
// carry a fourth field, the entry's count of starts (see ReadHistoryCount).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/program_matcher.h"

namespace vm {

// Spare bytes of the command-line buffer beyond what start-up counted.
inline constexpr size_t kCommandLineSpare = 26000;
// History records read at most, and written back at most.
inline constexpr int kHistoryReadMax = 320;
inline constexpr int kHistoryWriteMax = 256;

// The folders the index scans, each with its name endings and whether its
// sub-folders are scanned too. A pattern "*" keeps every file with its
// extension; any other is cut from the name (".lnk": "Writer.lnk" is "Writer").
struct IndexFolder {
  std::string folder;  // UTF-8, no trailing backslash
  std::vector<const char*> patterns;
  bool recursive = false;
};

// Where the index looks on this machine: the shell folders "Desktop", "Common
// Desktop", "Programs" and "Common Programs", the Windows folder, the system
// folder, every folder of "%path%", and personalFolder when given. Folders that
// the system does not name are left out.
std::vector<IndexFolder> ProgramIndexFolders(const char* personalFolder);

// The facts of the system the index needs besides the shell folders. The
// native build has none of them.
class IndexSystemFolders {
 public:
  virtual ~IndexSystemFolders() = default;
  virtual bool WindowsFolder(std::string& folder) = 0;  // UTF-8
  virtual bool SystemFolder(std::string& folder) = 0;
  // "%path%" expanded (UTF-8, at most 8192 characters); false when unset.
  virtual bool PathVariable(std::string& path) = 0;
  static IndexSystemFolders& Default();
};

// A name the index found.
struct FoundName {
  const char* name;   // as found: the file name without the ending the folder is scanned for
  size_t nameLength;  // bytes of name (it need not end there)
  size_t vendor;      // leading bytes of name that are a vendor ("Jump") word
  const char* pattern;      // the name as the template tree takes it: without the vendor word
  const char* commandLine;  // stored in the command-line buffer; nullptr when counting
  bool fromHistory;
  uint32_t starts;  // history: the count of starts at lastUse, kOneStart units
  int64_t lastUse;  // history: seconds since 1970
};

class FoundNames {
 public:
  virtual ~FoundNames() = default;
  // Counting pass (sizing): the name is to be counted; building pass: kept.
  virtual void Take(const FoundName& found, bool sizing) = 0;
};

// Sizing pass: hands every name to be counted and counts the command lines'
// bytes into S; then collects the recent documents into the pending file and
// merges the history. Build pass: stores the command lines and hands every name
// with its stored command line. personalFolder (UTF-8; nullptr for none) is the
// user's own folder. The bytes used in the command-line buffer.
int BuildProgramIndex(const char* personalFolder, bool sizing, FoundNames& to);

// The listings of the index's folders, made on a thread of their own while the
// rest of the start-up goes on: listing a Start menu of thousands of shortcuts
// is the longest part of the counting pass. The next counting pass for the same
// personal folder takes them instead of listing again (one pass only: later
// ones list afresh). Made on the thread that builds the index, which alone
// touches the index; the other thread only lists. Waits for its thread when it
// goes.
class ProgramListingPrefetch {
 public:
  explicit ProgramListingPrefetch(const char* personalFolder);
  ~ProgramListingPrefetch();
  ProgramListingPrefetch(const ProgramListingPrefetch&) = delete;
  ProgramListingPrefetch& operator=(const ProgramListingPrefetch&) = delete;

  // Returns once the folders are listed.
  void Wait();

  struct State;  // what the index takes, defined where it is taken

 private:
  std::unique_ptr<State> state_;
};

// Allocates the command-line buffer for S bytes (as counted) plus the spare; false
// when the allocation fails. Emptied before each build; released by FreeParser.
bool AllocCommandLines(size_t counted);
void EmptyCommandLines();
void FreeCommandLines();
size_t CommandLinesCapacity();
// S: the command lines' bytes counted in the sizing pass.
size_t CommandLinesCounted();

// Scans one folder for one name ending ("*" for all files); offset is the write
// position in the command-line buffer and moves on with each stored entry.
void ScanFolder(const char* folder, const char* pattern, size_t& offset, bool recursive, bool sizing,
                FoundNames& to);
// Steps the offset over the extra zero byte behind an entry: 1, or -1 when the
// next entry could no longer fit (logged).
int IncrementSysCount(size_t& offset);
// Merges the pending file into the history file and indexes the merged list. 1;
// 0 when nothing was pending; -1 when a file cannot be opened or created.
int UpdateShellCmdFile(size_t& offset, bool sizing, FoundNames& to);
// Appends one pending entry: the name is the part of path behind its last
// backslash; commandLine is made absolute (and emptied when mustExist is set and
// nothing is there); time 0 means now. 1 or -1.
int AddShellHistory(const char* path, const char* commandLine, int64_t time, bool mustExist);

}  // namespace vm
