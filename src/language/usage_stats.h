// Usage counters: program starts and uses of each command, kept in the registry
// string "Stat" under HKEY_CURRENT_USER "Software\Tavik\Velmarin".
#pragma once

#include <cstdint>
#include <string>

namespace vm {

inline constexpr int kStatWords = 69;

// Word 0: recorded once at start-up; word 1: starts; word 2: format marker 9999;
// word c + 2: uses of command c (1..66).
extern uint32_t g_StatWords[kStatWords];

// Reads "Stat"; the number of header words read, or -1 (all counts zero).
int LoadStat();
// Counts one use of command (0 counts nothing); with save, writes "Stat". 1, or 0
// for a command number of 67 or more.
int CountCommand(int command, bool save);
void CountStart(bool save);
void SetStatWord0(uint32_t value);
int SaveStat();

// The string form of the counters, and reading it back (both used by the above).
std::string FormatStat();
int ParseStat(const char* text);

}  // namespace vm
