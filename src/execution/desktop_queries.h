// The questions the argument verifiers and sources and the program index put to
// the Windows desktop: what is on the clipboard, which document the user opened
// last, where a shortcut points, and which Windows runs. Each is one call with
// no state of its own. The decisions are made here, portably; the system's
// calls sit in the clipboard, shortcut, version, code-page and registry edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "language/parse_session.h"
#include "language/recent_file.h"

namespace vm {

// UTF-16 units of a shortcut's target, terminator included.
inline constexpr size_t kShortcutTargetSize = 260;

// Which Windows runs, as OsVersion classifies it.
enum OsVersionCode : int32_t {
  OS_UNKNOWN = 0,
  OS_WIN95 = 1,
  OS_WIN95_OSR2 = 2,
  OS_WIN98 = 3,
  OS_WIN98_SE = 4,
  OS_WINME = 5,
  OS_NT4 = 6,  // NT before 5, product type unknown
  OS_NT4_WORKSTATION = 8,
  OS_NT4_DOMAIN_CONTROLLER = 9,
  OS_NT4_SERVER = 10,
  OS_WIN2000 = 11,
  OS_WIN2000_DOMAIN_CONTROLLER = 13,
  OS_WIN2000_SERVER = 15,
  OS_WINXP = 16,
  OS_WIN2003 = 19,
  OS_WIN2003_SERVER = 20,
  OS_VISTA_AND_LATER = 29,
  OS_WIN32S = 51,
};

// Reads the clipboard into clip, taking the first text or file list in the
// clipboard's own order. 1 when one was taken, 0 when the clipboard holds none,
// -1 when it cannot be opened or read. clip is emptied first; a long text it
// gets lives until ReleaseClipText.
int32_t GetClipData(ClipData& clip);

// Walks the user's recent documents, most recent first. With collect 0 the most
// recent document that is a file (not hidden, system, temporary, sparse, a
// reparse point or offline) goes into out (kRecentFilePathSize bytes, UTF-8;
// empty when none qualifies). Collect 1 appends every recent target, folders
// included, to the shell history's pending file. 1 after the list was walked, 0
// when the list cannot be read, -1 when the folder or the registry key cannot be
// had.
int32_t GetLastRecentFile(char* out, int collect);

// What the recent-documents walk hands each target it takes: the list entry's
// value name, the 8-bit name of the shortcut in the Recent folder, the target
// (UTF-8) and its last-write time in seconds since 1970. The action returns
// true to end the walk.
struct RecentTarget {
  const char* valueName;
  const std::string& shortcutName;
  const std::string& path;
  int64_t time;
};
using RecentTargetAction = std::function<bool(const RecentTarget&)>;
// The walk behind GetLastRecentFile, with its results. allowFolders: whether a
// folder counts as a target.
int32_t WalkRecentDocuments(int allowFolders, const RecentTargetAction& onTarget);

// The shortcut's 8-bit file name inside a recent-documents value: the first run
// of non-zero bytes after at least eight zero bytes, up to its terminator. False
// when the value holds no such run, or the run reaches the value's end unended.
bool ReadMruShortcutName(std::span<const uint8_t> value, std::string& name);

// Where a shortcut points. target receives kShortcutTargetSize UTF-16 units.
// 1 accepted; 0 rejected (the target is hidden, system, temporary, sparse, a
// reparse point or offline, a folder while allowFolders is 0, no file at all, or
// longer than target holds); negative: the shortcut cannot be read (the
// system's error code, logged). time, when given, receives the target's
// last-write time in seconds since 1970. COM must be started on the thread.
int32_t GetShortcutTarget(const char16_t* shortcut, char16_t* target, int allowFolders, int64_t* time);

// The OsVersionCode of the running Windows, or -1 when it does not answer the
// version query or its product options key cannot be opened; 0 when the
// product type cannot be read.
int32_t OsVersion();

// The recent-file reader of the desktop, for the file verifier.
class DesktopRecentFiles final : public RecentFileReader {
 public:
  int GetLastRecentFile(char* out, int collect) override;
};

}  // namespace vm
