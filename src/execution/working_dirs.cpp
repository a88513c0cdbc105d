// The working folders.
//
// Windows keeps one current folder per process and remembers nothing per drive
// for it; the bar does that itself, so that "D:" after "cd C:\Tools" and a visit
// to D: returns to where the user was on D:. The entries live for the process;
// the folder last set through a full path is saved across restarts.
#include "execution/working_dirs.h"

#include <cstring>
#include <string>
#include <vector>

#include "language/settings.h"
#include "support/ascii.h"
#include "support/current_folder_edge.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/profile_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

namespace {

// Folder paths hold at most 259 UTF-16 units, as the system's own buffers.
constexpr size_t kFolderUnits = kMaxPath - 1;
constexpr const char kSection[] = "WorkingDirs";
constexpr int kNoFolderOnDrive = -3;  // the system's "path not found", negated

struct DriveEntry {
  std::string path;  // the folder last set on this drive; empty until then
  int drive = 0;     // 1 = A .. 26 = Z
};

std::vector<DriveEntry> g_drives;  // the first entry lives from start-up on
size_t g_current = 0;
std::string g_saved;

const ProcessStateReset kReset([] {
  g_drives.clear();
  g_current = 0;
  g_saved.clear();
});

DriveEntry& Current() {
  if (g_drives.empty()) g_drives.push_back(DriveEntry{"", 3});
  if (g_current >= g_drives.size()) g_current = 0;
  return g_drives[g_current];
}

size_t Units(const std::string& text) { return Utf8ToUtf16(text.c_str()).size(); }

int DriveNumber(char letter) {
  char lower = static_cast<char>(FoldAscii(letter));
  return lower - 'a' + 1;
}

bool StartsWithCd(const char* text) { return CompareNoCase(text, "cd ", 3) == 0; }

std::string SettingsFile() {
  if (SettingsPath()[0] != '\0') return SettingsPath();
  char path[kMaxPath];
  return GenerateUserDirFname("\\Config.ini", path) == 1 ? std::string(path) : std::string();
}

int SetFolder(const std::string& folder) { return Seam<CurrentFolderEdge>::Get().Set(folder); }

// The sub-folders of partial whose "folder\name" begins with partial made
// absolute, each as "cd folder\name\". Their number; -1 when the folder cannot
// be listed.
int MatchingSubdirectories(const std::string& partial, ListSlot* list, int max) {
  if (Units(partial) < 2 || list == nullptr || max <= 0) return 0;
  std::string full;
  if (!Seam<CurrentFolderEdge>::Get().FullPath(partial, full, kMaxPath)) return 0;
  size_t cut = full.find_last_of('\\');
  if (cut == std::string::npos) return 0;
  std::string folder = full.substr(0, cut);
  std::vector<DirEntry> entries;
  if (ListFolder(folder.empty() ? "\\" : folder.c_str(), "*.*", entries) != 1) return -1;
  int count = 0;
  for (const DirEntry& entry : entries) {
    if (!entry.folder) continue;
    std::string candidate = folder + "\\" + entry.name;
    if (candidate.size() < full.size() || CompareNoCase(candidate.c_str(), full.c_str(), full.size()) != 0) continue;
    std::string line = "cd " + candidate + "\\";
    // A cut entry would lead into another folder.
    if (line.size() >= kListSlotSize) continue;
    CopyBounded(list[count], kListSlotSize, line.c_str());
    if (++count == max) break;
  }
  return count;
}

}  // namespace

void ReadWorkingDirsKey(const char* key, std::string& out) {
  out = ProfileReadString(SettingsFile().c_str(), kSection, key, kEmptyFolderValue, kMaxPath);
  if (out == kEmptyFolderValue) {
    char documents[kMaxPath];
    out = GetShellFolder("Personal", documents, sizeof documents) == 1 ? documents : "";
  }
}

int WriteWorkingDirsKey(const char* key, const std::string& value) {
  std::string file = SettingsFile();
  if (file.empty()) return -1;
  return ProfileWriteString(file.c_str(), kSection, key, value.empty() ? kEmptyFolderValue : value.c_str()) ? 1 : -1;
}

int32_t WorkingDirsInit() {
  g_drives.clear();
  DriveEntry first;
  Seam<CurrentFolderEdge>::Get().Get(first.path);
  first.drive = first.path.size() >= 2 && first.path[1] == ':' ? DriveNumber(first.path[0]) : 3;
  g_drives.push_back(first);
  g_current = 0;
  ReadWorkingDirsKey("Working", g_saved);
  return 1;
}

void RestoreWorkingDir() {
  if (!g_saved.empty()) ChangeWorkingDir(g_saved.c_str());
}

int32_t WorkingDirsSave() {
  if (g_drives.size() > 1) g_drives.resize(1);
  g_current = 0;
  WriteWorkingDirsKey("Working", g_saved);
  return 1;
}

int32_t SelectDrive(char letter) {
  int drive = DriveNumber(letter);
  if (drive < 1 || drive > 26 || !Seam<CurrentFolderEdge>::Get().SelectDrive(drive)) return -1;
  Current();
  for (size_t i = 0; i < g_drives.size(); ++i) {
    if (g_drives[i].drive == drive) {
      g_current = i;
      return drive;
    }
  }
  g_drives.push_back(DriveEntry{"", drive});
  g_current = g_drives.size() - 1;
  return drive;
}

int32_t ChangeWorkingDir(const char* path) {
  if (path == nullptr) return 0;
  std::string folder = path;
  size_t units = Units(folder);
  if (units < 2) return 0;
  SelectDrive(folder[0]);
  if (units == 2) {
    // "D:": back to where the user was on that drive. A drive not visited in
    // this run has no such folder (an empty path would be taken as "here").
    if (Current().path.empty()) return kNoFolderOnDrive;
    return SetFolder(Current().path);
  }
  if (units > kFolderUnits) return -1;
  // The entry and the saved folder only take a folder that could be entered;
  // when the drive could not be selected, the entry is not that folder's drive.
  int result = SetFolder(folder);
  if (result != 1) return result;
  Current().path = folder;
  g_saved = folder;
  return 1;
}

int32_t CdCommand(const char* text, ListSlot* list, int max, bool completing) {
  if (text == nullptr || Units(text) < 3 || !StartsWithCd(text)) return kNotFolderCommand;
  if (completing) return 0;
  DriveEntry& entry = Current();
  if (CompareNoCase(text, "cd ..") == 0) {
    size_t cut = entry.path.find_last_of('\\');
    if (cut != std::string::npos) {
      entry.path.resize(cut);
      // "C:" alone would mean the folder Windows remembers on C:, not its root.
      if (entry.path.size() == 2 && entry.path[1] == ':') entry.path += '\\';
      SetFolder(entry.path);
    }
    return 1;
  }
  if (CompareNoCase(text, "cd \\") == 0) {
    size_t root = entry.path.find(":\\");
    if (root != std::string::npos) {
      entry.path.resize(root + 2);
      SetFolder(entry.path);
    }
    return 1;
  }
  std::string partial = text + 3;
  if (!partial.empty() && partial.back() == '\\') partial.pop_back();
  ListSlot own[1];
  if (list == nullptr || max <= 0) {
    list = own;
    max = 1;
  }
  int found = MatchingSubdirectories(partial, list, max);
  if (found < 1) return found;
  std::string target = list[0] + 3;
  if (!target.empty() && target.back() == '\\') target.pop_back();
  return ChangeWorkingDir(target.c_str());
}

int32_t CdCompletions(const char* text, ListSlot* list, int max) {
  if (text == nullptr || Units(text) < 3 || !StartsWithCd(text)) return kNotFolderCommand;
  return MatchingSubdirectories(text + 3, list, max);
}

int32_t FileCompletions(const char* prefix, CompletionResult* items, int max) {
  if (items == nullptr || max <= 0) return 0;
  std::vector<DirEntry> entries;
  if (Current().path.empty() || ListFolder(Current().path.c_str(), "*.*", entries) != 1) return -1;
  size_t n = prefix != nullptr ? strlen(prefix) : 0;
  int count = 0;
  for (const DirEntry& entry : entries) {
    if (entry.folder || entry.name.size() < n) continue;
    if (n > 0 && CompareNoCase(entry.name.c_str(), prefix, n) != 0) continue;
    if (entry.name.size() >= kListSlotSize || items[count].text == nullptr) continue;
    items[count].kind = KIND_FILE;
    CopyBounded(items[count].text, kListSlotSize, entry.name.c_str());
    items[count].detail = nullptr;
    if (++count == max) break;
  }
  return count;
}

const std::string& CurrentDriveFolder() { return Current().path; }

const std::string& SavedWorkingDir() { return g_saved; }

}  // namespace vm
