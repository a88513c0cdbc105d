/*
 * Tests the logger. Log(level, flags, format, ...) formats a message and drops it when its level
 * is above the debug level. Otherwise it writes the message to the log file as UTF-16 behind a
 * date-time stamp and, when LOG_TO_MSGBOX is set, also shows it in a message box titled with the
 * program title. The fixture fixes the clock through a seam so stamps are predictable, and it
 * captures the log file and the message boxes. The log's path comes from the AppData shell folder,
 * and ResetLogPath makes the next Log look it up again.
 */
#include "support/log.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_env.h"
#include "support/data_locations.h"

namespace {

using vmtest::CapturedBoxes;
using vmtest::ScopedLog;

std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

class LogTest : public ::testing::Test {
 protected:
  // The fixed clock's fields make every stamp come out as the 030309-14:07 prefix in the expected
  // lines.
  vmtest::FixedClock clock_{2009, 3, 3, 14, 7};
  vm::ScopedSeam<vm::Clock> useClock_{clock_};
  ScopedLog log_;
  CapturedBoxes boxes_;
};

TEST_F(LogTest, WritesStampedUtf16LineEndingInLfCrLf) {
  vm::Log(1, vm::LOG_TO_FILE, "Failed to load config\n");
  // The message's own newline is kept and CR LF is added after it, so a message ending in \n gives
  // LF CR LF, with each character stored as two bytes, low byte first.
  EXPECT_EQ(log_.ReadRaw(), Utf16Le("030309-14:07 Failed to load config\n\r\n"));
  EXPECT_EQ(vm::GetLogPath(), log_.folder() + "\\Velmarin.log");
}

TEST_F(LogTest, ConvertsUtf8TextToUtf16) {
  vm::Log(1, vm::LOG_TO_FILE, "caf\xC3\xA9 %d", 7);
  std::string raw = log_.ReadRaw();
  // The two-byte UTF-8 sequence becomes one UTF-16 unit, and a message without its own newline
  // still ends in CR LF.
  std::string expected = Utf16Le("030309-14:07 caf") + std::string("\xE9\0", 2) + Utf16Le(" 7\r\n");
  EXPECT_EQ(raw, expected);
}

TEST_F(LogTest, LevelFilterDropsEverythingAboveTheDebugLevel) {
  struct Case {
    int debugLevel;
    int messageLevel;
    bool passes;
  };
  // A message passes when its level is at most the debug level: level 0 passes under debug 0,
  // level 1 is dropped under debug 0, and the message box is filtered the same way.
  const Case cases[] = {{1, 3, false}, {1, 1, true}, {1, 0, true}, {0, 0, true}, {0, 1, false}, {4, 4, true}};
  for (const Case& c : cases) {
    log_.Clear();
    // A new capture for each case makes the box count apply to that case only.
    CapturedBoxes boxes;
    vm::SetDebugLevel(c.debugLevel);
    vm::Log(c.messageLevel, vm::LOG_TO_FILE | vm::LOG_TO_MSGBOX, "message\n");
    SCOPED_TRACE("debug " + std::to_string(c.debugLevel) + " level " + std::to_string(c.messageLevel));
    EXPECT_EQ(log_.Contains("message"), c.passes);
    EXPECT_EQ(boxes.boxes().size(), c.passes ? 1u : 0u);
  }
}

TEST_F(LogTest, NullFormatIsLoggedAsUnknownError) {
  vm::Log(1, vm::LOG_TO_FILE, nullptr);
  ASSERT_EQ(log_.Lines().size(), 1u);
  // Lines() yields the text without its stamp, and the fixed text written for a null format must
  // match exactly, spelling included.
  EXPECT_EQ(log_.Lines()[0], "Unknon Error\n");
}

TEST_F(LogTest, LongestMessageIsWrittenWholeAndNothingBehindIt) {
  std::string longest(vm::kLogMessageMax, 'x');
  // The format expands to kLogMessageMax x's followed by TAIL; the message is cut at
  // kLogMessageMax, so the x's arrive whole and TAIL is dropped.
  vm::Log(1, vm::LOG_TO_FILE, "%sTAIL", longest.c_str());
  ASSERT_EQ(log_.Lines().size(), 1u);
  EXPECT_EQ(log_.Lines()[0], longest);
}

TEST_F(LogTest, DeletedLogFileIsCreatedAgain) {
  vm::Log(1, vm::LOG_TO_FILE, "first\n");
  // After the file is cleared, the next Log creates it again instead of failing.
  log_.Clear();
  EXPECT_TRUE(log_.ReadRaw().empty());
  vm::Log(1, vm::LOG_TO_FILE, "second\n");
  ASSERT_EQ(log_.Lines().size(), 1u);
  EXPECT_EQ(log_.Lines()[0], "second\n");
}

TEST_F(LogTest, MessageBoxFlagShowsTheMessageUnderTheProgramTitle) {
  vm::SetProgramTitle("Velmarin");
  vm::Log(0, vm::LOG_TO_FILE | vm::LOG_TO_MSGBOX, "Cannot load %s\n", "Cmds.xml");
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "Cannot load Cmds.xml\n");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Velmarin");
  EXPECT_TRUE(log_.Contains("Cannot load Cmds.xml"));
}

struct StringTable : vm::UiStrings {
  const char* Text(int id) override { return id == 50020 ? "The log file cannot be written." : ""; }
};

TEST_F(LogTest, UnwritableLogFileShowsStringWithThePathAsCaption) {
  // Pointing AppData here makes opening the log fail, so Log shows string 50020 from UiStrings as
  // the text and the attempted path as the caption.
  vmtest::ScopedTempDir elsewhere;  // has no "\Velmarin" folder, so the file cannot be opened
  vmtest::ScopedRegValue appData(vm::RegRoot::CurrentUser,
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData",
                                 elsewhere.path());
  // The cached path is forgotten so that the next Log reads the AppData value just set.
  vm::ResetLogPath();
  StringTable strings;
  vm::ScopedSeam<vm::UiStrings> useStrings(strings);
  vm::Log(1, vm::LOG_TO_FILE, "lost\n");
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "The log file cannot be written.");
  EXPECT_EQ(boxes_.boxes()[0].caption, elsewhere.path() + "\\Velmarin\\Velmarin.log");
  // The path into the temporary folder is dropped so that later tests look it up again.
  vm::ResetLogPath();
}

}  // namespace
