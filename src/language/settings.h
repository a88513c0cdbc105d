// The user's settings in "\Config.ini" of the per-user data folder.
#pragma once

#include <cstdint>
#include <string>

namespace vm {

struct Settings {
  int32_t FirstTime;
  int32_t DebugLevel;
  int32_t AutoCompletion;
  int32_t ReportParserError;  // 0 never, 1 ask, 2 always report unrecognised sentences
  int32_t SendStatistics;
  int32_t AutoUpdate;
  char Home[256];
  char Office[256];
  char TwitterUser[32];
  char TwitterPass[32];  // the plain password; the file holds it scrambled
  char Mobile[32];
};

// The process-wide record.
extern Settings g_Settings;

// Path of the settings file ("" until LoadSettings or SetSettingsPath).
const char* SettingsPath();
void SetSettingsPath(const char* path);

// Finds (and creates) the per-user data folder and sets the settings path; opens
// the configuration window (the user interface's settings window) when asked or
// when the file does not exist yet, otherwise reads the file. Where there is no
// such window (the console, tests), a first run takes the defaults of a new
// file. -1 only when the data folder cannot be had.
int LoadSettings(bool showWindow);
// Reads the record from path and sets the log's debug level; -1 (after showing
// which) when a required key is missing, the keys behind it left cleared.
int ReadSettings(const char* path);
// Writes the record's keys (and only those) to path: 1, or -1 when any of them
// could not be written.
int SaveSettings(const char* path);

// The record of a new file: AutoCompletion, ReportParserError, SendStatistics,
// AutoUpdate and FirstTime 1, everything else 0 or empty.
void DefaultSettings(Settings& s);

// The stored form of the password and back: the bytes XOR-ed with the keystream
// seeded 582746193, as Base64 with "=" padding. Every password the record holds
// (up to 31 bytes, 44 characters stored) is written and read back whole.
std::string ScramblePassword(const char* plain);
std::string UnscramblePassword(const char* stored);

}  // namespace vm
