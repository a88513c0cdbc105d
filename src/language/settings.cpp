// The user's settings record and its file "\Config.ini" in the per-user data
// folder. Numbers are kept as decimal text; the Twitter password is kept scrambled
// with the data-file keystream from a fixed seed, then Base64. Only the keys listed
// here are written: the same file carries the working folder ("WorkingDirs"), which
// belongs to the shell executor and is never touched from here.
#include "language/settings.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "language/envelope.h"
#include "language/string_table.h"
#include "support/data_locations.h"
#include "support/encoders.h"
#include "support/files_edge.h"
#include "support/keystream.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/profile_edge.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

Settings g_Settings;

namespace {

char g_settingsPath[kMaxPath] = "";

const ProcessStateReset kReset([] {
  g_Settings = Settings{};
  g_settingsPath[0] = '\0';
});

constexpr uint32_t kPasswordSeed = 582746193u;
constexpr int kIdSettingMissing = 50024;

// Profile buffers in UTF-16 units, terminator included. The stored password gets
// more room than its 32-byte field: a password of 22 to 31 bytes becomes 32 to 44
// Base64 characters, and a shorter buffer would give back a cut, undecodable text.
constexpr size_t kAddressUnits = 256;
constexpr size_t kShortUnits = 32;
constexpr size_t kStoredPasswordUnits = 64;

// A number of the record, and the name the user is shown when a required one is
// missing (nullptr: the key has a default).
struct NumberKey {
  const char* section;
  const char* key;
  int32_t Settings::*field;
  int def;
  const char* displayName;
};

// Reading order; a missing required key ends the reading, so the order decides
// which switches keep their cleared value.
constexpr NumberKey kNumberKeys[] = {
    {"General", "FirstTime", &Settings::FirstTime, 1, nullptr},
    {"Logger", "DebugLevel", &Settings::DebugLevel, -1, "DebugLevel"},
    {"General", "AutoCompletion", &Settings::AutoCompletion, -1, "Auto Complete"},
    {"General", "ReportParserError", &Settings::ReportParserError, -1, "Report Parser Error"},
    {"General", "SendStatistics", &Settings::SendStatistics, 1, nullptr},
    {"General", "AutoUpdate", &Settings::AutoUpdate, -1, "Auto Update"},
};

// Copies UTF-8 text into a field, cutting before a character that does not fit
// whole rather than through it.
template <size_t N>
void CopyUtf8(char (&field)[N], const std::string& text) {
  size_t n = strnlen(text.c_str(), text.size());
  if (n > N - 1) {
    n = N - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  CopyBoundedN(field, N, text.c_str(), n);
}

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

void ReportMissing(const char* displayName) {
  char text[kLogMessageMax + 1];
  FormatString(text, sizeof text, kIdSettingMissing, {displayName});
  Log(0, LOG_TO_FILE | LOG_TO_DEBUGGER | LOG_TO_MSGBOX, "%s", text);
}

int ReadSettingsUnguarded(const char* path) {
  g_Settings = Settings{};
  for (const NumberKey& k : kNumberKeys) {
    int value = ProfileReadInt(path, k.section, k.key, k.def);
    if (k.displayName != nullptr && value == -1) {
      ReportMissing(k.displayName);
      return -1;
    }
    g_Settings.*k.field = value;
  }
  CopyUtf8(g_Settings.Home, ProfileReadString(path, "Address", "Home", "", kAddressUnits));
  CopyUtf8(g_Settings.Office, ProfileReadString(path, "Address", "Office", "", kAddressUnits));
  CopyUtf8(g_Settings.TwitterUser, ProfileReadString(path, "Address", "TwitterUser", "", kShortUnits));
  std::string stored = ProfileReadString(path, "Address", "TwitterPass", "", kStoredPasswordUnits);
  CopyUtf8(g_Settings.TwitterPass, UnscramblePassword(stored.c_str()));
  CopyUtf8(g_Settings.Mobile, ProfileReadString(path, "Address", "Mobile", "", kShortUnits));
  SetDebugLevel(g_Settings.DebugLevel);
  return 1;
}

int SaveSettingsUnguarded(const char* path) {
  bool ok = true;
  auto number = [&](const char* section, const char* key, int32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    ok = ProfileWriteString(path, section, key, text) && ok;
  };
  auto text = [&](const char* key, const std::string& value) {
    ok = ProfileWriteString(path, "Address", key, value.c_str()) && ok;
  };
  const Settings& s = g_Settings;
  number("Logger", "DebugLevel", s.DebugLevel);
  number("General", "AutoCompletion", s.AutoCompletion);
  number("General", "ReportParserError", s.ReportParserError);
  number("General", "SendStatistics", s.SendStatistics);
  number("General", "AutoUpdate", s.AutoUpdate);
  number("General", "FirstTime", s.FirstTime);
  text("Home", FieldText(s.Home));
  text("Office", FieldText(s.Office));
  text("TwitterUser", FieldText(s.TwitterUser));
  text("TwitterPass", ScramblePassword(FieldText(s.TwitterPass).c_str()));
  text("Mobile", FieldText(s.Mobile));
  // Every write is made even after one failed, but a failure is not hidden: the
  // configuration window tells the user when the settings were not saved.
  return ok ? 1 : -1;
}

int LoadSettingsUnguarded(bool showWindow) {
  char folder[kMaxPath];
  char path[kMaxPath];
  if (GenerateUserDirFname("", folder) != 1 || MakeDir(folder) != 1 ||
      GenerateUserDirFname("\\Config.ini", path) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to get application data directory\n");
    return -1;
  }
  SetSettingsPath(path);
  bool exists = PathExists(path);
  if (showWindow || !exists) {
    if (Seam<UiPort>::Get().OpenSettingsWindow()) return 1;
    // Without a window (the console front end, tests) a first run takes the
    // defaults of a new file, so the next start finds a complete file.
    if (!exists) {
      DefaultSettings(g_Settings);
      SaveSettings(path);
      return 1;
    }
  }
  ReadSettings(path);
  return 1;
}

}  // namespace

const char* SettingsPath() { return g_settingsPath; }
void SetSettingsPath(const char* path) { CopyBounded(g_settingsPath, sizeof g_settingsPath, path); }

void DefaultSettings(Settings& s) {
  s = Settings{};
  s.AutoCompletion = 1;
  s.ReportParserError = 1;
  s.SendStatistics = 1;
  s.AutoUpdate = 1;
  s.FirstTime = 1;
}

int ReadSettings(const char* path) {
  if (path == nullptr) return -1;
  try {
    return ReadSettingsUnguarded(path);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ReadSettings:: Unknown Exception\n");
    return -1;
  }
}

int SaveSettings(const char* path) {
  if (path == nullptr) return -1;
  try {
    return SaveSettingsUnguarded(path);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "SaveSettings:: Unknown Exception\n");
    return -1;
  }
}

int LoadSettings(bool showWindow) {
  try {
    return LoadSettingsUnguarded(showWindow);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "LoadSettings:: Unknown Exception\n");
    return -1;
  }
}

std::string ScramblePassword(const char* plain) {
  if (plain == nullptr) return std::string();
  size_t n = strlen(plain);
  std::vector<unsigned char> bytes(n);
  Keystream ks(kPasswordSeed);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(plain[i]) ^ ks.Next();
  std::string out(Base64EncodedSize(n), '\0');
  int length = Base64Encode(bytes.data(), n, out.data(), out.size());
  out.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return out;
}

std::string UnscramblePassword(const char* stored) {
  if (stored == nullptr) return std::string();
  size_t len = strlen(stored);
  std::vector<unsigned char> bytes(len / 4 * 3 + 3);
  size_t n = Base64Decode(stored, len, bytes.data(), bytes.size());
  Keystream ks(kPasswordSeed);
  std::string plain;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = bytes[i] ^ ks.Next();
    if (c == 0) break;  // a damaged value; the password is a C string
    plain.push_back(static_cast<char>(c));
  }
  return plain;
}

}  // namespace vm
