// The configuration window's rules without the window: the controls read into
// the working copy, the working copy against the record, and what OK and Cancel
// do with the settings file.
#include "app/settings_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/recording_shell.h"
#include "common/test_env.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "support/files_edge.h"
#include "support/profile_edge.h"
#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

using vmtest::CapturedBoxes;
using vmtest::ScopedLog;
using vmtest::ScopedTempDir;

// A complete settings file of the program's own keys.
std::string ConfigText(int report, int statistics, const std::string& office) {
  // Only the report and statistics levels and the office vary; the other keys are fixed, so a test
  // can compare whole files before and after. TwitterPass is in the file's stored form, not the
  // plain text that the record and the controls hold.
  return "[General]\r\nFirstTime=0\r\nAutoCompletion=1\r\nReportParserError=" + std::to_string(report) +
         "\r\nSendStatistics=" + std::to_string(statistics) +
         "\r\nAutoUpdate=0\r\n[Logger]\r\nDebugLevel=1\r\n[Address]\r\nHome=1 Main Street\r\nOffice=" + office +
         "\r\nTwitterUser=ann\r\nTwitterPass=8hVhpxlD\r\nMobile=555 0100\r\n[WorkingDirs]\r\nWorking=C:\\Work\r\n";
}

// Value-initialised, so all other numbers are zero and every text field is empty.
vm::Settings Record(int report, int statistics, int autoCompletion, int autoUpdate) {
  vm::Settings s{};
  s.ReportParserError = report;
  s.SendStatistics = statistics;
  s.AutoCompletion = autoCompletion;
  s.AutoUpdate = autoUpdate;
  return s;
}

class SettingsFormTest : public ::testing::Test {
 protected:
  // Loads three message strings so that the message boxes the form raises have known texts to
  // compare.
  void SetUp() override {
    std::string lang = vmtest::WriteEnveloped(
        strings_, "lang.xml",
        vmtest::LangText(
            {{50018, "Keep editing?"}, {50024, "Setting missing: %s"}, {50025, "The settings were not saved"}}));
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
  }
  // The log folder is the per-user folder in which the form finds Config.ini by itself.
  std::string ConfigPath() const { return log_.folder() + "\\Config.ini"; }

  ScopedTempDir strings_;
  ScopedLog log_;
  // Captures message boxes instead of showing them, so a test can read their texts and count them.
  CapturedBoxes boxes_;
};

TEST(SettingsControlsTest, BoxesAreCheckedForEveryValueButZero) {
  struct Case {
    int value;
    bool checked;
  };
  // Any value but zero checks its box, including -1 and values above 1.
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{-1, true}}) {
    SCOPED_TRACE(c.value);
    vm::SettingsControls shown = vm::ControlsFromSettings(Record(c.value, c.value, c.value, c.value));
    EXPECT_EQ(shown.report, c.checked);
    EXPECT_EQ(shown.statistics, c.checked);
    EXPECT_EQ(shown.autoCompletion, c.checked);
    EXPECT_EQ(shown.autoUpdate, c.checked);
  }
}

TEST(SettingsControlsTest, EditsShowTheTextsWithThePlainPassword) {
  vm::Settings s{};
  // The split literal keeps d from being read as a further hex digit of the \xBA escape.
  strcpy(s.Home,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA 5");  // Łódź 5
  strcpy(s.Office, "2 Side Street");
  strcpy(s.TwitterUser, "ann");
  strcpy(s.TwitterPass, "secret");
  strcpy(s.Mobile, "555 0100");
  vm::SettingsControls shown = vm::ControlsFromSettings(s);
  EXPECT_EQ(shown.home, u"\u0141\u00F3d\u017A 5");
  EXPECT_EQ(shown.office, u"2 Side Street");
  EXPECT_EQ(shown.twitterUser, u"ann");
  // The edit shows the password as plain text.
  EXPECT_EQ(shown.twitterPass, u"secret");
  EXPECT_EQ(shown.mobile, u"555 0100");
}

TEST(SettingsControlsTest, SwitchesReadFromTheirBoxes) {
  // ReportParserError and SendStatistics keep a level the box cannot show; the
  // other two are plain switches.
  struct Case {
    int previous;
    bool checked;
    int level;   // ReportParserError, SendStatistics
    int simple;  // AutoCompletion, AutoUpdate
  };
  // An unchecked box always gives 0. A checked box gives 1 after 0 but keeps an earlier level of 1
  // or more, as 2 and 7 show, while AutoCompletion and AutoUpdate become 1.
  const Case cases[] = {
      {0, false, 0, 0}, {0, true, 1, 1},  {1, true, 1, 1}, {1, false, 0, 0},
      {2, true, 2, 1},  {2, false, 0, 0}, {7, true, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous << (c.checked ? " checked" : " unchecked"));
    vm::Settings working = Record(c.previous, c.previous, c.previous, c.previous);
    vm::SettingsControls boxes;
    boxes.report = boxes.statistics = boxes.autoCompletion = boxes.autoUpdate = c.checked;
    vm::ReadControls(boxes, working);
    EXPECT_EQ(working.ReportParserError, c.level);
    EXPECT_EQ(working.SendStatistics, c.level);
    EXPECT_EQ(working.AutoCompletion, c.simple);
    EXPECT_EQ(working.AutoUpdate, c.simple);
  }
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A whole field of the record: its text, then what follows the terminator.
template <size_t N>
std::string Whole(const char (&field)[N]) {
  return std::string(field, N);
}

TEST(SettingsControlsTest, TextsAreCutToTheirFieldsBeforeACharacterThatDoesNotFit) {
  const std::string e = "\xC3\xA9";              // é, two bytes
  const std::string smile = "\xF0\x9F\x98\x80";  // four bytes, a surrogate pair in UTF-16
  struct Case {
    const char* name;
    std::u16string vm::SettingsControls::*edit;
    std::string (*field)(const vm::Settings&);
    std::string typed;
    std::string kept;
  };
  auto home = [](const vm::Settings& s) { return Whole(s.Home); };
  auto office = [](const vm::Settings& s) { return Whole(s.Office); };
  auto user = [](const vm::Settings& s) { return Whole(s.TwitterUser); };
  auto pass = [](const vm::Settings& s) { return Whole(s.TwitterPass); };
  auto mobile = [](const vm::Settings& s) { return Whole(s.Mobile); };
  using C = vm::SettingsControls;
  // Mobile and TwitterPass take at most 31 bytes and Office and Home 255, and a character that
  // does not fit whole is dropped. Sixteen é are 32 bytes, so 15 stay (30 bytes); 29 p and a
  // four-byte pair need 33, so the pair goes, while 27 p and the pair fit in 31 exactly.
  const Case cases[] = {
      {"mobile, full", &C::mobile, mobile, std::string(31, '5'), std::string(31, '5')},
      {"mobile, too long", &C::mobile, mobile, std::string(40, '5'), std::string(31, '5')},
      {"mobile, two-byte characters", &C::mobile, mobile, Repeat(e, 16), Repeat(e, 15)},
      {"password, pair past the end", &C::twitterPass, pass, std::string(29, 'p') + smile, std::string(29, 'p')},
      {"password, pair at the end", &C::twitterPass, pass, std::string(27, 'p') + smile, std::string(27, 'p') + smile},
      {"user", &C::twitterUser, user, "ann" + e, "ann" + e},
      {"office, too long", &C::office, office, std::string(300, 'o'), std::string(255, 'o')},
      {"home, character past the end", &C::home, home, std::string(254, 'h') + e, std::string(254, 'h')},
      {"home, emptied", &C::home, home, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vm::Settings working{};
    // Longer texts before: nothing of them may stay behind the new ones.
    for (char* field : {working.Home, working.Office, working.TwitterUser, working.TwitterPass, working.Mobile}) {
      memset(field, 'x', 31);
    }
    vm::SettingsControls typed = vm::ControlsFromSettings(working);
    // The pointer to member picks which edit receives the typed text for this case.
    typed.*c.edit = vm::Utf8ToUtf16(c.typed.c_str());
    vm::ReadControls(typed, working);
    std::string kept = c.field(working);
    // Expected is the kept text followed by zeros up to the end of the field.
    EXPECT_EQ(kept, c.kept + std::string(kept.size() - c.kept.size(), '\0'));
  }
}

TEST(SettingsControlsTest, SameSettingsComparesValuesNotWhatFollowsATerminator) {
  vm::Settings a = Record(1, 1, 1, 1);
  strcpy(a.Office, "2 Side Street");
  vm::Settings b = a;
  EXPECT_TRUE(vm::SameSettings(a, b));
  b.Office[20] = 'z';  // behind the terminator
  EXPECT_TRUE(vm::SameSettings(a, b));

  struct Change {
    const char* name;
    void (*apply)(vm::Settings&);
  };
  // Each field of the record is changed in turn; an exact-case comparison is shown by the office
  // case, and both argument orders must see the change.
  const Change changes[] = {
      {"FirstTime", [](vm::Settings& s) { s.FirstTime = 1; }},
      {"DebugLevel", [](vm::Settings& s) { s.DebugLevel = 3; }},
      {"AutoCompletion", [](vm::Settings& s) { s.AutoCompletion = 0; }},
      {"ReportParserError", [](vm::Settings& s) { s.ReportParserError = 2; }},
      {"SendStatistics", [](vm::Settings& s) { s.SendStatistics = 0; }},
      {"AutoUpdate", [](vm::Settings& s) { s.AutoUpdate = 0; }},
      {"Home", [](vm::Settings& s) { strcpy(s.Home, "h"); }},
      {"Office shorter", [](vm::Settings& s) { s.Office[1] = '\0'; }},
      {"Office case", [](vm::Settings& s) { s.Office[2] = 's'; }},
      {"TwitterUser", [](vm::Settings& s) { strcpy(s.TwitterUser, "u"); }},
      {"TwitterPass", [](vm::Settings& s) { strcpy(s.TwitterPass, "p"); }},
      {"Mobile", [](vm::Settings& s) { strcpy(s.Mobile, "5"); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    vm::Settings changed = a;
    c.apply(changed);
    EXPECT_FALSE(vm::SameSettings(a, changed));
    EXPECT_FALSE(vm::SameSettings(changed, a));
  }
}

TEST_F(SettingsFormTest, OpeningWithoutAReadableFileOffersTheDefaultsOfANewFile) {
  struct Case {
    const char* name;
    std::string file;  // "": no file at all
  };
  const Case cases[] = {
      {"no file", ""},
      {"a required key missing", "[General]\r\nAutoCompletion=0\r\nReportParserError=0\r\nAutoUpdate=0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vm::DeleteFileUtf8(ConfigPath().c_str());
    if (!c.file.empty()) vmtest::WriteFileBytes(ConfigPath(), c.file);
    // The record is preset to zeros, so the defaults it must hold afterwards can only come from
    // Open.
    vm::g_Settings = Record(0, 0, 0, 0);
    vm::SetSettingsPath(ConfigPath().c_str());
    vm::SettingsForm form;
    vm::SettingsControls shown = form.Open();
    vm::Settings defaults{};
    vm::DefaultSettings(defaults);
    // Both the global record and the form's working copy fall back to the defaults, which mark a
    // first run and check all four boxes.
    EXPECT_TRUE(vm::SameSettings(vm::g_Settings, defaults));
    EXPECT_TRUE(vm::SameSettings(form.working(), defaults));
    EXPECT_EQ(vm::g_Settings.FirstTime, 1);
    EXPECT_EQ(shown, vm::ControlsFromSettings(defaults));
    EXPECT_TRUE(shown.report && shown.statistics && shown.autoUpdate && shown.autoCompletion);
    // Opening writes nothing.
    EXPECT_EQ(vm::PathExists(ConfigPath().c_str()), !c.file.empty());
  }
  // The file with the missing key said which one.
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  // One box for the whole loop: the missing file raises none, and the incomplete file names a
  // single key, DebugLevel, though FirstTime and SendStatistics are absent from it too.
  EXPECT_EQ(boxes_.boxes()[0].text, "Setting missing: DebugLevel");
}

TEST_F(SettingsFormTest, OpeningReadsTheFileOfThePerUserFolder) {
  vmtest::WriteFileBytes(ConfigPath(), ConfigText(2, 0, "2 Side Street"));
  // Nobody has set the path yet: the form finds the file itself.
  vm::SettingsForm form;
  vm::SettingsControls shown = form.Open();
  // Open sets the settings path to the file it found.
  EXPECT_EQ(std::string(vm::SettingsPath()), ConfigPath());
  EXPECT_EQ(vm::g_Settings.ReportParserError, 2);
  // The stored password is read into the record as plain text.
  EXPECT_STREQ(vm::g_Settings.TwitterPass, "secret");
  EXPECT_TRUE(shown.report);
  EXPECT_FALSE(shown.statistics);
  EXPECT_FALSE(shown.autoUpdate);
  EXPECT_EQ(shown.office, u"2 Side Street");
  EXPECT_EQ(shown.twitterPass, u"secret");
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(SettingsFormTest, OkSavesOnlyWhatChanged) {
  struct Case {
    const char* name;
    void (*edit)(vm::SettingsControls&);
    bool saved;
    int report;
    const char* office;
  };
  // The file starts with report level 2 and statistics 1. Confirm returns true only when the
  // working copy differs from the record, and only then is the file rewritten.
  const Case cases[] = {
      {"nothing edited", [](vm::SettingsControls&) {}, false, 2, "2 Side Street"},
      // ReportParserError 2 with its box left checked stays 2: no change.
      {"report box left checked", [](vm::SettingsControls& c) { c.report = true; }, false, 2, "2 Side Street"},
      {"office edited", [](vm::SettingsControls& c) { c.office = u"9 New Road"; }, true, 2, "9 New Road"},
      {"report unchecked", [](vm::SettingsControls& c) { c.report = false; }, true, 0, "2 Side Street"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = ConfigText(2, 1, "2 Side Street");
    vmtest::WriteFileBytes(ConfigPath(), before);
    vm::SettingsForm form;
    vm::SettingsControls controls = form.Open();
    c.edit(controls);
    EXPECT_EQ(form.Confirm(controls), c.saved);
    EXPECT_EQ(vm::g_Settings.ReportParserError, c.report);
    EXPECT_STREQ(vm::g_Settings.Office, c.office);
    if (c.saved) {
      EXPECT_NE(vmtest::ReadFileBytes(ConfigPath()), before);
      // The record is cleared and read again, so the values checked below can only come from the
      // saved file.
      vm::g_Settings = vm::Settings{};
      ASSERT_EQ(vm::ReadSettings(ConfigPath().c_str()), 1);
      EXPECT_EQ(vm::g_Settings.ReportParserError, c.report);
      EXPECT_STREQ(vm::g_Settings.Office, c.office);
      // The working folder, which is not the window's, is kept.
      EXPECT_EQ(vm::ProfileReadString(ConfigPath().c_str(), "WorkingDirs", "Working", "", 260), "C:\\Work");
    } else {
      EXPECT_EQ(vmtest::ReadFileBytes(ConfigPath()), before);
    }
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(SettingsFormTest, ReportUncheckedAndCheckedAgainGivesOne) {
  vmtest::WriteFileBytes(ConfigPath(), ConfigText(2, 2, "2 Side Street"));
  vm::SettingsForm form;
  vm::SettingsControls controls = form.Open();
  controls.report = false;
  // Each click updates the working copy: unchecking sets 0, and checking again from 0 gives 1, so
  // the earlier level 2 is lost.
  form.Clicked(controls);
  controls.report = true;
  form.Clicked(controls);
  EXPECT_TRUE(form.Confirm(controls));
  EXPECT_EQ(vm::g_Settings.ReportParserError, 1);
  EXPECT_EQ(vm::g_Settings.SendStatistics, 2);  // its box was never touched
  ASSERT_EQ(vm::ReadSettings(ConfigPath().c_str()), 1);
  EXPECT_EQ(vm::g_Settings.ReportParserError, 1);
}

TEST_F(SettingsFormTest, FirstRunConfirmedUnchangedSavesNothing) {
  vm::SetSettingsPath(ConfigPath().c_str());
  vm::SettingsForm form;
  // Confirming the untouched defaults is no change, so nothing is saved and no file is created,
  // even on a first run.
  EXPECT_FALSE(form.Confirm(form.Open()));
  EXPECT_FALSE(vm::PathExists(ConfigPath().c_str()));
  // The record holds the defaults, which the start-up saves after the first run.
  EXPECT_EQ(vm::g_Settings.FirstTime, 1);
  EXPECT_EQ(vm::g_Settings.AutoUpdate, 1);
}

TEST_F(SettingsFormTest, AFailedSaveIsShownAndTheRecordKeepsTheChange) {
  ScopedTempDir dir;
  const std::string unwritable = dir.File("gone\\Config.ini");  // its folder does not exist
  vm::SetSettingsPath(unwritable.c_str());
  vm::SettingsForm form;
  vm::SettingsControls controls = form.Open();
  controls.office = u"9 New Road";
  // Confirm still reports the change although the file cannot be written.
  EXPECT_TRUE(form.Confirm(controls));
  EXPECT_STREQ(vm::g_Settings.Office, "9 New Road");
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "The settings were not saved");
  // The failure is both shown in a box and written to the log.
  EXPECT_TRUE(log_.Contains("The settings were not saved"));
}

TEST_F(SettingsFormTest, CancelFindsEditsAndNeverSaves) {
  struct Case {
    const char* name;
    void (*edit)(vm::SettingsControls&);
    bool changed;
  };
  const Case cases[] = {
      {"nothing edited", [](vm::SettingsControls&) {}, false},
      {"office edited", [](vm::SettingsControls& c) { c.office = u"9 New Road"; }, true},
      {"edited back", [](vm::SettingsControls& c) { c.office = u"2 Side Street"; }, false},
      {"statistics unchecked", [](vm::SettingsControls& c) { c.statistics = false; }, true},
      {"password typed", [](vm::SettingsControls& c) { c.twitterPass = u"secret2"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = ConfigText(1, 1, "2 Side Street");
    vmtest::WriteFileBytes(ConfigPath(), before);
    vm::SettingsForm form;
    vm::SettingsControls controls = form.Open();
    c.edit(controls);
    // Compares the controls with the record only: text edited back to the same value counts as
    // unchanged, and neither the record nor the file is touched.
    EXPECT_EQ(form.CancelFindsChanges(controls), c.changed);
    EXPECT_STREQ(vm::g_Settings.Office, "2 Side Street");
    EXPECT_EQ(vm::g_Settings.SendStatistics, 1);
    EXPECT_EQ(vmtest::ReadFileBytes(ConfigPath()), before);
  }
}

// The sign-in box shows whether the per-user Run value is there; OK with the box
// changed sets it (the program's quoted path) or removes it, and only then.
TEST_F(SettingsFormTest, TheSignInBoxSetsAndRemovesTheRunValue) {
  // Whatever the test machine's own value, it comes back afterwards.
  vmtest::ScopedRegValue keep(vm::RegRoot::CurrentUser, vm::kRunKey, vm::kRunValue, "\"C:\\Other\\Velmarin.exe\"");
  // Gives "(none)" when the per-user Run value cannot be read.
  auto runValue = [] {
    std::string value;
    return vm::Seam<vm::RegistryEdge>::Get().QueryString(vm::RegRoot::CurrentUser, vm::kRunKey, vm::kRunValue, value).ok()
               ? value
               : std::string("(none)");
  };
  // Starts without a Run value, so the box must open unchecked.
  vmtest::DeleteRegValue(vm::RegRoot::CurrentUser, vm::kRunKey, vm::kRunValue);
  vmtest::WriteFileBytes(ConfigPath(), ConfigText(1, 1, "2 Side Street"));
  // The form is given the program path that it writes into the Run value.
  vm::SettingsForm form("C:\\Program Files\\Velmarin\\Velmarin.exe");
  vm::SettingsControls c = form.Open();
  EXPECT_FALSE(c.startAtSignIn);
  c.startAtSignIn = true;
  EXPECT_TRUE(form.CancelFindsChanges(c));
  EXPECT_EQ(runValue(), "(none)");  // Cancel sets nothing
  // Confirm's result reports only a change to the record, yet the sign-in change is still applied.
  EXPECT_FALSE(form.Confirm(c));    // the record itself is unchanged
  // The stored value is the program path in double quotes.
  EXPECT_EQ(runValue(), "\"C:\\Program Files\\Velmarin\\Velmarin.exe\"");

  vm::SettingsForm again("C:\\Program Files\\Velmarin\\Velmarin.exe");
  c = again.Open();
  EXPECT_TRUE(c.startAtSignIn);
  EXPECT_FALSE(again.CancelFindsChanges(c));
  c.startAtSignIn = false;
  again.Confirm(c);
  EXPECT_EQ(runValue(), "(none)");
  EXPECT_FALSE(vm::StartsAtSignIn());
}

// Passwords of 22 to 31 bytes outgrow 31 stored characters; the file keeps the
// longer value, and every password the window takes comes back whole.
TEST_F(SettingsFormTest, EveryPasswordTheWindowTakesIsStoredWhole) {
  struct Case {
    std::string typed;
    size_t storedLength;
  };
  // Stored lengths grow in steps: 21 bytes give 28 characters, 22 give 32 and 31 give 44. The last
  // text is 31 bytes of UTF-8, with ä and ö two bytes each and € three.
  const Case cases[] = {
      {std::string(21, 'a'), 28},
      {std::string(22, 'b'), 32},
      {std::string(31, 'c'), 44},
      {"p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC 1234567890!abcd", 44},  // 31 bytes of UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    vm::DeleteFileUtf8(ConfigPath().c_str());
    vm::SetSettingsPath(ConfigPath().c_str());
    vm::SettingsForm form;
    vm::SettingsControls controls = form.Open();
    controls.twitterPass = vm::Utf8ToUtf16(c.typed.c_str());
    ASSERT_TRUE(form.Confirm(controls));
    // The read limit of 64 leaves room for the longest stored value of 44 characters.
    EXPECT_EQ(vm::ProfileReadString(ConfigPath().c_str(), "Address", "TwitterPass", "", 64).size(), c.storedLength);
    vm::g_Settings = vm::Settings{};
    ASSERT_EQ(vm::ReadSettings(ConfigPath().c_str()), 1);
    EXPECT_EQ(std::string(vm::g_Settings.TwitterPass), c.typed);
    vm::SettingsForm again;
    // A new form opened from the saved file shows the same password in its edit.
    EXPECT_EQ(again.Open().twitterPass, controls.twitterPass);
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

#if defined(_WIN32)
// The phone list opens through a batch file naming its full path; a list that
// is not there yet is made empty first, one that is there keeps its numbers.
TEST_F(SettingsFormTest, PhoneListOpensWithItsProgramAndKeepsItsNumbers) {
  // The recording shell keeps each open request instead of carrying it out, so the batch file it
  // names can be read.
  vmtest::RecordingShell shell;
  vm::ScopedSeam<vm::ShellEdge> useShell(shell);
  const std::string list = log_.folder() + "\\SmsPhoneList.txt";
  struct Case {
    const char* name;
    bool exists;
    std::string bytes;
  };
  const Case cases[] = {{"missing", false, ""}, {"kept", true, "5550100;Carrier\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vm::DeleteFileUtf8(list.c_str());
    // An existing list must come through with exactly these bytes; a missing one must be created
    // empty.
    if (c.exists) vmtest::WriteFileBytes(list, c.bytes);
    shell.requests.clear();
    EXPECT_EQ(vm::OpenSmsPhoneList(0x1234), 1);
    ASSERT_TRUE(vm::PathExists(list.c_str()));
    EXPECT_EQ(vmtest::ReadFileBytes(list), c.bytes);
    ASSERT_EQ(shell.requests.size(), 1u);
    // The request's file is the batch file itself, read back to check the command it holds.
    const std::string batch = vmtest::ReadFileBytes(shell.requests[0].file);
    // Opened by its own name, with no arguments after it.
    EXPECT_EQ(batch, "C:\\WINDOWS\\system32\\cmd.exe /C \"" + list + "\" \r\n");
  }
}
#endif

}  // namespace
