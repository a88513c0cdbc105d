// The configuration window's rules: the check boxes and edits read into a
// working copy of the settings record, the copy compared with the record, and
// what OK and Cancel make of a difference.
//
// Passwords: the window takes up to 31 characters, the field 31 bytes of UTF-8.
// Their stored form (Base64 of the scrambled bytes) outgrows 31 characters from
// 22 bytes on; the settings file keeps the longer value and reads it back whole
// (see ScramblePassword), so no password the field holds is refused.
#include "app/settings_form.h"

#include <cstring>

#include "execution/side_exec.h"
#include "language/string_table.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

namespace {

// UTF-8 of text in a field of N bytes, zero-filled behind the terminator and
// cut before a character that does not fit whole.
template <size_t N>
void PutText(char (&field)[N], const std::u16string& text) {
  std::string utf8 = Utf16ToUtf8(text);
  size_t n = strnlen(utf8.c_str(), utf8.size());  // an embedded NUL ends the text
  if (n > N - 1) {
    n = N - 1;
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  }
  std::memset(field, 0, N);
  CopyBoundedN(field, N, utf8.c_str(), n);
}

template <size_t N>
std::u16string FieldText(const char (&field)[N]) {
  return Utf8ToUtf16(std::string(field, strnlen(field, N)).c_str());
}

template <size_t N>
bool SameText(const char (&a)[N], const char (&b)[N]) {
  const size_t n = strnlen(a, N);
  return n == strnlen(b, N) && std::memcmp(a, b, n) == 0;
}

// A switch with a third value the box cannot show: checked keeps whatever is
// not 0.
int32_t ReadKeepingLevel(bool checked, int32_t previous) {
  if (!checked) return 0;
  return previous == 0 ? 1 : previous;
}

// The settings file; set from the per-user data folder when nothing has set it.
const char* ConfigPath() {
  if (SettingsPath()[0] == '\0') {
    char path[kMaxPath];
    if (GenerateUserDirFname("\\Config.ini", path) == 1) SetSettingsPath(path);
  }
  return SettingsPath();
}

}  // namespace

SettingsControls ControlsFromSettings(const Settings& s) {
  SettingsControls c;
  c.report = s.ReportParserError != 0;
  c.statistics = s.SendStatistics != 0;
  c.autoUpdate = s.AutoUpdate != 0;
  c.autoCompletion = s.AutoCompletion != 0;
  c.home = FieldText(s.Home);
  c.office = FieldText(s.Office);
  c.twitterUser = FieldText(s.TwitterUser);
  c.twitterPass = FieldText(s.TwitterPass);
  c.mobile = FieldText(s.Mobile);
  return c;
}

void ReadControls(const SettingsControls& c, Settings& working) {
  working.AutoCompletion = c.autoCompletion ? 1 : 0;
  working.AutoUpdate = c.autoUpdate ? 1 : 0;
  working.ReportParserError = ReadKeepingLevel(c.report, working.ReportParserError);
  working.SendStatistics = ReadKeepingLevel(c.statistics, working.SendStatistics);
  PutText(working.Home, c.home);
  PutText(working.Office, c.office);
  PutText(working.TwitterUser, c.twitterUser);
  PutText(working.TwitterPass, c.twitterPass);
  PutText(working.Mobile, c.mobile);
}

bool SameSettings(const Settings& a, const Settings& b) {
  return a.FirstTime == b.FirstTime && a.DebugLevel == b.DebugLevel && a.AutoCompletion == b.AutoCompletion &&
         a.ReportParserError == b.ReportParserError && a.SendStatistics == b.SendStatistics &&
         a.AutoUpdate == b.AutoUpdate && SameText(a.Home, b.Home) && SameText(a.Office, b.Office) &&
         SameText(a.TwitterUser, b.TwitterUser) && SameText(a.TwitterPass, b.TwitterPass) &&
         SameText(a.Mobile, b.Mobile);
}

bool StartsAtSignIn() {
  std::string value;
  return Seam<RegistryEdge>::Get().QueryString(RegRoot::CurrentUser, kRunKey, kRunValue, value).ok();
}

int SetStartAtSignIn(bool on, const std::string& programPath) {
  RegistryEdge& registry = Seam<RegistryEdge>::Get();
  const RegStatus s = on && !programPath.empty()
                          ? registry.SetString(RegRoot::CurrentUser, kRunKey, kRunValue, "\"" + programPath + "\"")
                          : registry.DeleteValue(RegRoot::CurrentUser, kRunKey, kRunValue);
  if (s.ok() || (!on && !StartsAtSignIn())) return 1;
  Log(1, LOG_FILE_AND_DEBUGGER, "Failed to %s the sign-in value %s\n", on ? "set" : "remove", kRunValue);
  return -1;
}

SettingsControls SettingsForm::Open() {
  const char* path = ConfigPath();
  // A file with a required key missing has already said which (ReadSettings);
  // the window then offers what a new file would hold.
  if (path[0] == '\0' || !PathExists(path) || ReadSettings(path) != 1) DefaultSettings(g_Settings);
  working_ = g_Settings;
  startAtSignIn_ = StartsAtSignIn();
  SettingsControls c = ControlsFromSettings(working_);
  c.startAtSignIn = startAtSignIn_;
  return c;
}

void SettingsForm::Clicked(const SettingsControls& c) { ReadControls(c, working_); }

bool SettingsForm::Confirm(const SettingsControls& c) {
  ReadControls(c, working_);
  if (c.startAtSignIn != startAtSignIn_ && SetStartAtSignIn(c.startAtSignIn, programPath_) == 1) {
    startAtSignIn_ = c.startAtSignIn;
  }
  if (SameSettings(working_, g_Settings)) return false;
  g_Settings = working_;
  if (SaveSettings(ConfigPath()) != 1) Log(0, LOG_TO_FILE | LOG_TO_MSGBOX, "%s", GetStringOrEmpty(kIdSaveFailed));
  return true;
}

bool SettingsForm::CancelFindsChanges(const SettingsControls& c) {
  ReadControls(c, working_);
  return !SameSettings(working_, g_Settings) || c.startAtSignIn != startAtSignIn_;
}

int OpenSmsPhoneList(uintptr_t window) {
  char path[kMaxPath];
  if (GenerateUserDirFname("\\SmsPhoneList.txt", path) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to get application data directory\n");
    return -1;
  }
  // Appending creates a missing file and never touches the numbers already there.
  if (!PathExists(path)) OpenFileUtf8(path, "ab");
  return RunSideExec(window, path, kSideExecNoArguments, nullptr);
}

}  // namespace vm
