// The configuration window's working copy of the settings record and what its
// buttons do with it, apart from the window: the window reads its check boxes
// and edits into SettingsControls and shows what the form hands back, so every
// rule about the values is here and is tested without a window.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "language/settings.h"

namespace vm {

// What the window's controls hold, as the window shows them (UTF-16).
struct SettingsControls {
  bool report = false;          // ReportParserError
  bool statistics = false;      // SendStatistics
  bool autoUpdate = false;      // AutoUpdate
  bool autoCompletion = false;  // AutoCompletion (a hidden box: kept, not offered)
  std::u16string home;
  std::u16string office;
  std::u16string twitterUser;
  std::u16string twitterPass;  // plain; the edit masks it
  std::u16string mobile;
  bool startAtSignIn = false;  // the per-user Run value, not a field of the record
  bool operator==(const SettingsControls&) const = default;
};

// Starting at sign-in: the value "Velmarin" under the per-user Run key holds the
// program's quoted path. The installer sets it for the installing user and
// removes it again; the configuration window's check box shows and sets it.
inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValue[] = "Velmarin";
// True when the value is there.
bool StartsAtSignIn();
// Writes the value with programPath quoted (on), or deletes it (off). 1 or -1
// (logged).
int SetStartAtSignIn(bool on, const std::string& programPath);

// The most characters each edit takes: what its field can hold when every
// character is one byte. Longer UTF-8 forms are cut when read (ReadControls).
inline constexpr int kAddressEditChars = sizeof(Settings::Home) - 1;
inline constexpr int kShortEditChars = sizeof(Settings::Mobile) - 1;

// The strings the window shows for the form.
inline constexpr int kIdKeepEditing = 50018;  // Cancel with changes: Yes keeps the window open
inline constexpr int kIdSaveFailed = 50025;

// The controls showing s: a box is checked when its field is not 0; the edits
// hold the texts, the password in plain.
SettingsControls ControlsFromSettings(const Settings& s);

// Reads the controls into working. AutoCompletion and AutoUpdate become 1 or 0.
// ReportParserError and SendStatistics are 0 when unchecked; checked, they
// become 1 only when they were 0, so the 2 of "always" (which no box can show)
// survives a window confirmed with its box left checked. Each text is converted
// to UTF-8 and cut to its field, before a character that does not fit whole.
void ReadControls(const SettingsControls& c, Settings& working);

// True when a and b hold the same values: the numbers, and the texts up to their
// terminators (what follows a terminator is no setting).
bool SameSettings(const Settings& a, const Settings& b);

// One opening of the configuration window. The record is the process-wide
// g_Settings; the file is SettingsPath() (worked out from the per-user data
// folder when nobody has set it yet).
class SettingsForm {
 public:
  // programPath: what the Run value starts when the sign-in box gets checked.
  explicit SettingsForm(std::string programPath = std::string()) : programPath_(std::move(programPath)) {}

  // Opening: the record read from the file, or the defaults of a new file when
  // the file does not exist or cannot be read; the working copy starts as the
  // record. The controls that show it, with the sign-in box as the Run value is.
  SettingsControls Open();

  // A click on one of the check boxes: the working copy follows at once, so that
  // unchecking and checking "report" again gives 1, not the 2 it had.
  void Clicked(const SettingsControls& c);

  // OK: reads the controls; a working copy that differs from the record becomes
  // the record and is saved. A failed save is shown (string kIdSaveFailed, level
  // 0). A sign-in box changed since the opening sets or removes the Run value.
  // True when the record changed.
  bool Confirm(const SettingsControls& c);

  // Cancel: reads the controls; true when they differ from the record (or the
  // sign-in box from the opening), and the user is to be asked (string
  // kIdKeepEditing) before the edits are dropped. Nothing is saved either way.
  bool CancelFindsChanges(const SettingsControls& c);

  const Settings& working() const { return working_; }

 private:
  Settings working_{};
  std::string programPath_;
  bool startAtSignIn_ = false;  // as the opening found it
};

// The per-user "\SmsPhoneList.txt" opened with its program (RunSideExec,
// without arguments); the window stays open. A missing list is created empty
// first, so there is something to edit. 1 or -1.
int OpenSmsPhoneList(uintptr_t window);

}  // namespace vm
