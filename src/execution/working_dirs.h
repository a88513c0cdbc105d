// The working folders: one remembered folder per drive, the "cd" command, typed
// drive letters, the folder saved across restarts in "\Config.ini" (section
// "WorkingDirs", key "Working"), and the folder and file listings completion
// shows. All on the user-interface thread; the process's current folder is the
// one the system keeps (CurrentFolderEdge).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "language/parse_session.h"

namespace vm {

inline constexpr int kNotFolderCommand = -125;  // the text is no "cd" command
inline constexpr size_t kListSlotSize = 128;    // one listing entry, UTF-8
using ListSlot = char[kListSlotSize];

// The value of a "WorkingDirs" key that stands for the user's documents folder.
inline constexpr const char kEmptyFolderValue[] = "empty";

// Reads "WorkingDirs"/key from the settings file into out (UTF-8): the stored
// folder, or the documents folder when the key is missing or holds "empty".
void ReadWorkingDirsKey(const char* key, std::string& out);
// Writes out to "WorkingDirs"/key. 1 or -1.
int WriteWorkingDirsKey(const char* key, const std::string& value);

// Start-up: the first drive entry is the current folder; reads the saved folder.
int32_t WorkingDirsInit();
// Once the bar exists: changes to the saved folder when one is set.
void RestoreWorkingDir();
// Shut-down: drops the drive entries and writes the saved folder. 1.
int32_t WorkingDirsSave();

// Selects drive letter (any case) as the process's drive: its number (1 = A), or
// -1 when the system refuses.
int32_t SelectDrive(char letter);
// 1 changed; 0 the path is shorter than two characters; negative: the change
// failed (the system's error negated).
int32_t ChangeWorkingDir(const char* path);
// A "cd" sentence: kNotFolderCommand when text is none; with completing set, 0;
// otherwise 1 or the result of the change or listing. list holds max slots.
int32_t CdCommand(const char* text, ListSlot* list, int max, bool completing);
// The sub-folders of a "cd" sentence's partial path, each as "cd FOLDER\NAME\":
// their number; kNotFolderCommand when text is shorter than 3 characters or does
// not begin with "cd ".
int32_t CdCompletions(const char* text, ListSlot* list, int max);
// The files of the current drive's folder whose names begin with prefix (letter
// case ignored), as items of kind KIND_FILE whose text buffers (kListSlotSize
// bytes each) receive the names: their number, or -1 when the folder cannot be
// listed.
int32_t FileCompletions(const char* prefix, CompletionResult* items, int max);

// The current drive entry's remembered folder and the saved folder (for the
// shell executor and tests).
const std::string& CurrentDriveFolder();
const std::string& SavedWorkingDir();

}  // namespace vm
