/*
 * Tests the reading, saving, defaults and first-run loading of the settings held in the global
 * vm::g_Settings, and the profile edge those functions read and write through. Each test works in
 * its own temporary folder. SetUp loads a one-entry string table, because the reading builds its
 * "setting is missing" message from that table and shows it in a box that CapturedBoxes records.
 * ConfigText gives a complete settings text, with the option to leave out one key, and
 * WriteUtf16File stores it in the UTF-16 form. Results are checked against the global record, the
 * debug level, the settings path and the log.
 */
#include "language/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "language/envelope.h"
#include "language/string_table.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/profile_edge.h"
#include "support/text.h"

namespace {

using vmtest::CapturedBoxes;
using vmtest::ScopedLog;
using vmtest::ScopedTempDir;

// Registry key whose AppData value the loading tests point at a temporary folder.
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// A string table holding the one text the settings show.
void LoadMissingSettingString(const ScopedTempDir& dir) {
  // The one entry the reading needs: the text of id 50024, whose %s receives the shown name of the
  // missing key.
  const std::vector<std::string> lines = {"<Lang>",       "<NumOfEntries>1</>",
                                          "<Entry>",      "<Name>SettingMissing</>",
                                          "<Id>50024</>", "<Str>The setting %s is missing.</>",
                                          "</Entry>",     "</Lang>"};
  const std::string header = "Settings test strings";
  // The first line stays plain and seeds the keystream, and the same keystream object then encodes
  // each following line in file order.
  vm::Keystream ks(vm::EnvelopeSeed(header.data(), header.size()));
  std::string file = header + "\n";
  for (const auto& l : lines) file += vm::EnvelopeEncodeLine(l, ks) + "\n";
  std::string path = dir.File("lang.xml");
  vmtest::WriteFileBytes(path, file);
  ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
}

// A complete file as the program writes it, with every switch at 2 so that a
// cleared switch shows as 0, minus the lines naming one of the keys.
std::string ConfigText(const std::string& without = "") {
  // TwitterPass holds the stored, scrambled form, which the complete-file test expects to read
  // back as the plain "secret".
  const std::vector<std::string> lines = {"[General]",
                                          "FirstTime=0",
                                          "AutoCompletion=2",
                                          "ReportParserError=2",
                                          "SendStatistics=2",
                                          "AutoUpdate=2",
                                          "[Logger]",
                                          "DebugLevel=2",
                                          "[Address]",
                                          "Home=1 Main Street",
                                          "Office=2 Side Street",
                                          "TwitterUser=ann",
                                          "TwitterPass=8hVhpxlD",
                                          "Mobile=555 0100"};
  std::string text;
  for (const auto& l : lines) {
    // A prefix test for "key=": leaving out "AutoUpdate" drops only "AutoUpdate=2". Section lines
    // never match, and an empty key drops nothing.
    if (!without.empty() && l.rfind(without + "=", 0) == 0) continue;
    // Lines end in CR LF, the way the program writes the file.
    text += l + "\r\n";
  }
  return text;
}

// The same text as a UTF-16 file with its byte-order mark, the form the program
// creates; the plain form is what an older or hand-made file may be.
void WriteUtf16File(const std::string& path, const std::string& text) {
  // FF FE is the UTF-16 little-endian byte-order mark, so each unit is written low byte first,
  // then high byte.
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : vm::Utf8ToUtf16(text.c_str())) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  vmtest::WriteFileBytes(path, bytes);
}

// The log, the captured boxes and the folder belong to one test and end with it; path_ is that
// folder's Config.ini.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMissingSettingString(dir_);
    path_ = dir_.File("Config.ini");
  }
  ScopedLog log_;
  CapturedBoxes boxes_;
  ScopedTempDir dir_;
  std::string path_;
};

// The plain, non-UTF-16 form is read here, and a complete reading also sets the debug level to the
// file's 2 and shows no box.
TEST_F(SettingsTest, ReadsEveryFieldOfACompleteFile) {
  vmtest::WriteFileBytes(path_, ConfigText());
  ASSERT_EQ(vm::ReadSettings(path_.c_str()), 1);
  const vm::Settings& s = vm::g_Settings;
  EXPECT_EQ(s.FirstTime, 0);
  EXPECT_EQ(s.DebugLevel, 2);
  EXPECT_EQ(s.AutoCompletion, 2);
  EXPECT_EQ(s.ReportParserError, 2);
  EXPECT_EQ(s.SendStatistics, 2);
  EXPECT_EQ(s.AutoUpdate, 2);
  EXPECT_STREQ(s.Home, "1 Main Street");
  EXPECT_STREQ(s.Office, "2 Side Street");
  EXPECT_STREQ(s.TwitterUser, "ann");
  EXPECT_STREQ(s.TwitterPass, "secret");
  EXPECT_STREQ(s.Mobile, "555 0100");
  EXPECT_EQ(vm::GetDebugLevel(), 2);
  EXPECT_TRUE(boxes_.boxes().empty());
}

// The reading stops at the first required key that is missing. Fields read before it keep the
// file's 2, and those after it stay 0. For example, without AutoUpdate the three switches before
// it are 2, including the optional SendStatistics. The box shows a name that can differ from the
// key, such as "Auto Complete".
TEST_F(SettingsTest, MissingRequiredKeyShowsItsNameAndStopsTheReading) {
  struct Case {
    const char* key;
    const char* shown;
    int autoCompletion, reportParserError, sendStatistics, autoUpdate;
  };
  const Case cases[] = {
      {"DebugLevel", "DebugLevel", 0, 0, 0, 0},
      {"AutoCompletion", "Auto Complete", 0, 0, 0, 0},
      {"ReportParserError", "Report Parser Error", 2, 0, 0, 0},
      {"AutoUpdate", "Auto Update", 2, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CapturedBoxes boxes;
    ScopedTempDir dir;
    std::string path = dir.File("Config.ini");
    // The UTF-16 form is used here, so both forms get read across the tests.
    WriteUtf16File(path, ConfigText(c.key));
    // Set to 1 first, so the check below shows that a failed reading leaves the level alone.
    vm::SetDebugLevel(1);
    EXPECT_EQ(vm::ReadSettings(path.c_str()), -1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, std::string("The setting ") + c.shown + " is missing.");
    const vm::Settings& s = vm::g_Settings;
    EXPECT_EQ(s.FirstTime, 0);  // read before every required key
    EXPECT_EQ(s.DebugLevel, std::string(c.key) == "DebugLevel" ? 0 : 2);
    EXPECT_EQ(s.AutoCompletion, c.autoCompletion);
    EXPECT_EQ(s.ReportParserError, c.reportParserError);
    EXPECT_EQ(s.SendStatistics, c.sendStatistics);
    EXPECT_EQ(s.AutoUpdate, c.autoUpdate);
    // The Address fields come after every required key, so a failed reading leaves them empty.
    EXPECT_STREQ(s.Home, "");
    EXPECT_STREQ(s.TwitterPass, "");
    EXPECT_EQ(vm::GetDebugLevel(), 1);  // the level is set only by a complete reading
    EXPECT_TRUE(log_.Contains(std::string("The setting ") + c.shown + " is missing."));
  }
}

// A missing FirstTime reads as 1 and a missing SendStatistics as 1, while the other keys keep the
// file's values. The reading still succeeds and shows no box.
TEST_F(SettingsTest, OptionalKeysTakeTheirDefaults) {
  struct Case {
    const char* key;
    int firstTime, sendStatistics;
  };
  const Case cases[] = {{"SendStatistics", 0, 1}, {"FirstTime", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ScopedTempDir dir;
    std::string path = dir.File("Config.ini");
    vmtest::WriteFileBytes(path, ConfigText(c.key));
    EXPECT_EQ(vm::ReadSettings(path.c_str()), 1);
    EXPECT_EQ(vm::g_Settings.FirstTime, c.firstTime);
    EXPECT_EQ(vm::g_Settings.SendStatistics, c.sendStatistics);
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

// The whole record is compared with memcmp, so even the bytes after each text's terminator must
// match. saved.Office is zeroed before its trimmed text is copied in for that reason.
TEST_F(SettingsTest, SavedRecordReadsBackByteForByte) {
  vm::Settings& s = vm::g_Settings;
  s.FirstTime = 0;
  s.DebugLevel = 3;
  s.AutoCompletion = 1;
  s.ReportParserError = 2;
  s.SendStatistics = 0;
  s.AutoUpdate = 1;
  strcpy(s.Home,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA, \xD1\x83\xD0\xBB. 5 \xE6\x9D\xB1\xE4\xBA\xAC");  // Łódź, ул. 5 東京
  // The ";" and "=" inside a value survive; only the blanks at its ends are lost.
  strcpy(s.Office, "  Office; with = signs  ");
  strcpy(s.TwitterUser, "ann_\xC3\xA9");
  strcpy(s.TwitterPass, "correct horse battery");
  strcpy(s.Mobile, "+1 555 0100");
  vm::Settings saved = s;
  // Blanks around a value do not survive the profile format; the rest does.
  memset(saved.Office, 0, sizeof saved.Office);
  strcpy(saved.Office, "Office; with = signs");
  ASSERT_EQ(vm::SaveSettings(path_.c_str()), 1);
  // The record is cleared before reading, so every compared field must come from the file.
  vm::g_Settings = vm::Settings{};
  ASSERT_EQ(vm::ReadSettings(path_.c_str()), 1);
  EXPECT_EQ(memcmp(&vm::g_Settings, &saved, sizeof saved), 0);
  EXPECT_STREQ(vm::g_Settings.Home, saved.Home);
  EXPECT_EQ(vm::GetDebugLevel(), 3);
}

// The stored lengths fit four characters for each three bytes, rounded up: 6 bytes give 8, 21 give
// 28, 22 give 32 and 31 give 44.
TEST_F(SettingsTest, PasswordIsStoredScrambledAndReadBack) {
  // Stored forms worked out with the independent reference of the keystream.
  struct Case {
    std::string plain;
    const char* stored;  // nullptr: only the length is known
    size_t storedLength;
  };
  const Case cases[] = {
      {"", "", 0},
      {"secret", "8hVhpxlD", 8},
      {"correct horse battery", "4h9wpxlU/weMEUwRF16wrxUMskJh", 28},  // 21 bytes, the longest of 28 characters
      {"correct horse battery!", nullptr, 32},
      {std::string(31, 'x'), "+Qh6rQRP81+cBkYaCgaqthkAr0hgBYlcqqJ4Zv1NDg==", 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    // Scrambling and then unscrambling must give the plain text back, whatever the stored form is.
    std::string stored = vm::ScramblePassword(c.plain.c_str());
    EXPECT_EQ(stored.size(), c.storedLength);
    if (c.stored != nullptr) {
      EXPECT_EQ(stored, c.stored);
    }
    EXPECT_EQ(vm::UnscramblePassword(stored.c_str()), c.plain);

    ScopedTempDir dir;
    std::string path = dir.File("Config.ini");
    vm::DefaultSettings(vm::g_Settings);
    strcpy(vm::g_Settings.TwitterPass, c.plain.c_str());
    ASSERT_EQ(vm::SaveSettings(path.c_str()), 1);
    // The raw profile value must be the scrambled form; the default "?" would show up if the key
    // had not been written.
    EXPECT_EQ(vm::ProfileReadString(path.c_str(), "Address", "TwitterPass", "?", 100), stored);
    vm::g_Settings = vm::Settings{};
    ASSERT_EQ(vm::ReadSettings(path.c_str()), 1);
    EXPECT_EQ(std::string(vm::g_Settings.TwitterPass), c.plain);
  }
}

// Each text read from the file is cut to its field. Office's 200 two-byte characters are kept as
// 254 bytes, because 255 would split a character. The password is unscrambled first and then cut.
TEST_F(SettingsTest, TextsAreCutToTheirFieldsWithoutSplittingACharacter) {
  const std::string eAcute = "\xC3\xA9";
  std::string manyE;
  for (int i = 0; i < 200; ++i) manyE += eAcute;
  struct Case {
    const char* key;
    std::string value;
    // Points into g_Settings, so the field is checked after ReadSettings has filled it.
    char* field;
    std::string expected;
  };
  vm::Settings& s = vm::g_Settings;
  const Case cases[] = {
      {"Home", std::string(300, 'h'), s.Home, std::string(255, 'h')},
      {"Office", manyE, s.Office, manyE.substr(0, 254)},  // 127 characters, not 127 and a half
      {"TwitterUser", std::string(40, 'u'), s.TwitterUser, std::string(31, 'u')},
      {"Mobile", std::string(40, '5'), s.Mobile, std::string(31, '5')},
      {"TwitterPass", vm::ScramblePassword(std::string(33, 'p').c_str()), s.TwitterPass, std::string(31, 'p')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ScopedTempDir dir;
    std::string path = dir.File("Config.ini");
    WriteUtf16File(path, ConfigText());
    // Overwrites one key of a complete UTF-16 file with the overlong value.
    ASSERT_TRUE(vm::ProfileWriteString(path.c_str(), "Address", c.key, c.value.c_str()));
    ASSERT_EQ(vm::ReadSettings(path.c_str()), 1);
    EXPECT_EQ(std::string(c.field), c.expected);
  }
}

// Saving rewrites only its own keys. The WorkingDirs section and the leading comment line stay,
// and the file still begins with "; kept".
TEST_F(SettingsTest, SavingKeepsTheWorkingFolderAndOtherLines) {
  vmtest::WriteFileBytes(path_, "; kept\r\n[WorkingDirs]\r\nWorking=C:\\Work\\Old\r\n" + ConfigText());
  ASSERT_EQ(vm::ReadSettings(path_.c_str()), 1);
  vm::g_Settings.AutoUpdate = 0;
  ASSERT_EQ(vm::SaveSettings(path_.c_str()), 1);
  EXPECT_EQ(vm::ProfileReadString(path_.c_str(), "WorkingDirs", "Working", "", 260), "C:\\Work\\Old");
  EXPECT_EQ(vm::ProfileReadInt(path_.c_str(), "General", "AutoUpdate", -1), 0);
  EXPECT_EQ(vmtest::ReadFileBytes(path_).rfind("; kept\r\n", 0), 0u);
  ASSERT_EQ(vm::ReadSettings(path_.c_str()), 1);
  // Reading again gives the saved change and keeps the values that were not touched.
  EXPECT_EQ(vm::g_Settings.AutoUpdate, 0);
  EXPECT_EQ(vm::g_Settings.AutoCompletion, 2);
}

TEST_F(SettingsTest, SaveIntoAMissingFolderReportsTheFailure) {
  vm::DefaultSettings(vm::g_Settings);
  std::string path = dir_.File("no such folder\\Config.ini");
  // Saving fails with -1 and leaves no file behind.
  EXPECT_EQ(vm::SaveSettings(path.c_str()), -1);
  EXPECT_FALSE(vm::PathExists(path.c_str()));
}

TEST_F(SettingsTest, DefaultsOfANewFile) {
  vm::Settings s;
  // Filling every byte with 0x5A shows any byte that DefaultSettings leaves unwritten. The
  // expected record has its five switches at 1 and everything else, DebugLevel and texts included,
  // at zero.
  memset(&s, 0x5A, sizeof s);
  vm::DefaultSettings(s);
  vm::Settings expected{};
  expected.FirstTime = 1;
  expected.AutoCompletion = 1;
  expected.ReportParserError = 1;
  expected.SendStatistics = 1;
  expected.AutoUpdate = 1;
  EXPECT_EQ(memcmp(&s, &expected, sizeof s), 0);
}

// Reset before each case and raised by every opening of the settings window.
int g_windowCalls = 0;
// A user interface whose settings window only counts its openings.
struct WindowUi : vmtest::QuietUi {
  // Reports the window as opened, without showing anything.
  bool OpenSettingsWindow() override {
    ++g_windowCalls;
    return true;
  }
};

TEST_F(SettingsTest, LoadOpensTheWindowWhenAskedOrOnTheFirstRun) {
  struct Case {
    bool fileExists;
    bool showWindow;
    int windowCalls;
    int debugLevel;  // read from the file only when the window does not open
  };
  // The window opens when there is no file or when it is asked for. When it opens, the debug level
  // stays at 1; only an existing file with no window asked for is read, giving the file's 2.
  const Case cases[] = {{false, false, 1, 1}, {false, true, 1, 1}, {true, true, 1, 1}, {true, false, 0, 2}};
  std::string path = log_.folder() + "\\Config.ini";
  WindowUi ui;
  // Installs the counting interface for the rest of the test.
  vm::ScopedSeam<vm::UiPort> useUi(ui);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileExists) + std::to_string(c.showWindow));
    // Removes the file left by the case before, so each case starts from whether it wants one.
    vm::DeleteFileUtf8(path.c_str());
    if (c.fileExists) vmtest::WriteFileBytes(path, ConfigText());
    vm::SetDebugLevel(1);
    g_windowCalls = 0;
    EXPECT_EQ(vm::LoadSettings(c.showWindow), 1);
    EXPECT_EQ(g_windowCalls, c.windowCalls);
    EXPECT_EQ(vm::GetDebugLevel(), c.debugLevel);
    // In every case the path is Config.ini in the per-user folder that the log uses.
    EXPECT_EQ(std::string(vm::SettingsPath()), path);
  }
}

TEST_F(SettingsTest, FirstRunWithoutAWindowSavesTheDefaults) {
  std::string path = log_.folder() + "\\Config.ini";
  ASSERT_FALSE(vm::PathExists(path.c_str()));
  // On a first run with no window, the defaults are written to the file, and reading that file
  // back gives the same record and a debug level of 0.
  EXPECT_EQ(vm::LoadSettings(false), 1);
  ASSERT_TRUE(vm::PathExists(path.c_str()));
  vm::Settings defaults;
  vm::DefaultSettings(defaults);
  EXPECT_EQ(memcmp(&vm::g_Settings, &defaults, sizeof defaults), 0);
  vm::g_Settings = vm::Settings{};
  EXPECT_EQ(vm::ReadSettings(path.c_str()), 1);
  EXPECT_EQ(memcmp(&vm::g_Settings, &defaults, sizeof defaults), 0);
  EXPECT_EQ(vm::GetDebugLevel(), 0);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(SettingsTest, LoadCreatesTheDataFolder) {
  ScopedTempDir appData;
  // With AppData pointed at a temporary folder, the loading creates its own sub-folder there and a
  // Config.ini inside it.
  vmtest::ScopedRegValue folder(vm::RegRoot::CurrentUser, kShellFolders, "AppData", appData.path());
  EXPECT_EQ(vm::LoadSettings(false), 1);
  EXPECT_TRUE(vm::PathExists((appData.path() + "\\Velmarin").c_str()));
  EXPECT_EQ(std::string(vm::SettingsPath()), appData.path() + "\\Velmarin\\Config.ini");
  EXPECT_TRUE(vm::PathExists(vm::SettingsPath()));
}

TEST_F(SettingsTest, LoadFailsWhenTheDataFolderCannotBeMade) {
  vm::Log(1, vm::LOG_TO_FILE, "start\n");  // fixes the log's own path first
  // Two folder levels are missing, so the data folder cannot be made; the loading returns -1 and
  // keeps the earlier path.
  vmtest::ScopedRegValue folder(vm::RegRoot::CurrentUser, kShellFolders, "AppData", dir_.File("missing\\deeper"));
  vm::SetSettingsPath("unchanged");
  EXPECT_EQ(vm::LoadSettings(false), -1);
  EXPECT_STREQ(vm::SettingsPath(), "unchanged");
  EXPECT_TRUE(log_.Contains("Failed to get application data directory"));
}

// The profile edge behaves as the Windows profile functions do for what the
// settings need; the same table runs against the real functions under Wine.
TEST(ProfileEdge, ReadsAsTheProfileFunctionsDo) {
  ScopedTempDir dir;
  std::string path = dir.File("p.ini");
  // Sections and keys match without regard to case. Blanks around keys and values are dropped, and
  // surrounding quotes are removed.
  vmtest::WriteFileBytes(path,
                         "[One]\r\n"
                         "Plain=value\r\n"
                         "  Spaced  =   padded value   \r\n"
                         "Quoted=\"in quotes\"\r\n"
                         "Empty=\r\n"
                         "Number=42\r\n"
                         "Negative=-3\r\n"
                         "Trailing=12abc\r\n"
                         "[two]\r\n"
                         "Plain=second\r\n");
  struct TextCase {
    const char* section;
    const char* key;
    size_t capacity;
    const char* expected;
  };
  // A capacity of 4 gives three characters and the terminator; a missing section or key gives the
  // default.
  const TextCase texts[] = {
      {"One", "Plain", 64, "value"},      {"ONE", "plain", 64, "value"},  {"One", "Spaced", 64, "padded value"},
      {"One", "Quoted", 64, "in quotes"}, {"One", "Empty", 64, ""},       {"One", "Missing", 64, "default"},
      {"Three", "Plain", 64, "default"},  {"Two", "Plain", 64, "second"}, {"One", "Plain", 4, "val"},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(vm::ProfileReadString(path.c_str(), c.section, c.key, "default", c.capacity), c.expected);
  }
  struct IntCase {
    const char* key;
    int expected;
  };
  // A number is read from its leading digits, so "12abc" gives 12; an empty or missing value gives
  // the default 7.
  const IntCase numbers[] = {{"Number", 42}, {"Negative", -3}, {"Trailing", 12}, {"Empty", 7}, {"Missing", 7}};
  for (const IntCase& c : numbers) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(vm::ProfileReadInt(path.c_str(), "One", c.key, 7), c.expected);
  }
  // A missing file gives the default for both a number and a text.
  EXPECT_EQ(vm::ProfileReadInt(dir.File("none.ini").c_str(), "One", "Number", -1), -1);
  EXPECT_EQ(vm::ProfileReadString(dir.File("none.ini").c_str(), "One", "Plain", "", 64), "");
}

TEST(ProfileEdge, WritingCreatesFileSectionAndKeyAndReplacesValues) {
  ScopedTempDir dir;
  std::string path = dir.File("w.ini");
  ASSERT_TRUE(vm::ProfileWriteString(path.c_str(), "Address", "Home", "first"));
  ASSERT_TRUE(vm::ProfileWriteString(path.c_str(), "General", "AutoUpdate", "1"));
  ASSERT_TRUE(vm::ProfileWriteString(path.c_str(), "Address", "Office", "second"));
  // Section and key match regardless of case, so this replaces Home instead of adding a second
  // key.
  ASSERT_TRUE(vm::ProfileWriteString(path.c_str(), "address", "HOME", "replaced \xE6\x9D\xB1"));
  EXPECT_EQ(vm::ProfileReadString(path.c_str(), "Address", "Home", "", 64), "replaced \xE6\x9D\xB1");
  EXPECT_EQ(vm::ProfileReadString(path.c_str(), "Address", "Office", "", 64), "second");
  EXPECT_EQ(vm::ProfileReadInt(path.c_str(), "General", "AutoUpdate", -1), 1);
  // A new file is UTF-16 with its byte-order mark, so no character is lost.
  std::string bytes = vmtest::ReadFileBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // Writing into a missing folder fails instead of creating it.
  EXPECT_FALSE(vm::ProfileWriteString(dir.File("missing\\w.ini").c_str(), "A", "B", "C"));
}

}  // namespace
