// The command history: a ring of the last 100 sentences, kept in the per-user
// "\LastCmds.txt" as UTF-16LE lines, oldest first.
#pragma once

#include <string>
#include <vector>

namespace vm {

inline constexpr int kHistorySize = 100;
inline constexpr int kHistoryEntryMax = 199;  // characters

// Path of the history file; LoadHistory uses the per-user "\LastCmds.txt" when
// none was set.
void SetHistoryPath(const char* path);

// Reads the file into the ring (a missing file leaves it empty). 1 or -1.
int LoadHistory();
// Adds a sentence (UTF-8) unless it equals the newest entry, and rewrites the file.
void AddHistory(const char* text);
// Entries newest first; with a prefix only those that begin with it, case-insensitively.
std::vector<std::string> ListHistory(const char* prefix = nullptr);
// Forgets the ring and the path (the next use loads again).
void ResetHistory();

}  // namespace vm
