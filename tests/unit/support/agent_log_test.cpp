// The web agent's build of the log: single-byte lines without a line end of their
// own, debug level 0 at start, and the fixed word "Unknown" when the file fails.
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "support/log.h"

namespace {

TEST(AgentLog, StartsAtDebugLevelZero) { EXPECT_EQ(vm::GetDebugLevel(), 0); }

TEST(AgentLog, WritesSingleByteLines) {
  vmtest::ScopedLog log;
  vmtest::FixedClock clock(2009, 3, 3, 14, 7);
  vm::ScopedSeam<vm::Clock> useClock(clock);
  vm::Log(0, vm::LOG_TO_FILE, "Failed to load config\n");
  vm::Log(1, vm::LOG_TO_FILE, "dropped at level 0\n");
  vm::Log(0, vm::LOG_TO_FILE, "caf\xC3\xA9\n");
  EXPECT_EQ(log.ReadRaw(), "030309-14:07 Failed to load config\n030309-14:07 caf\xC3\xA9\n");
}

TEST(AgentLog, UnwritableFileShowsUnknown) {
  vmtest::CapturedBoxes boxes;
  vmtest::ScopedTempDir elsewhere;
  vmtest::ScopedRegValue appData(vm::RegRoot::CurrentUser,
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData",
                                 elsewhere.path());
  vm::ResetLogPath();
  vm::Log(0, vm::LOG_TO_FILE, "lost\n");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Unknown");
  EXPECT_EQ(boxes.boxes()[0].caption, elsewhere.path() + "\\Velmarin\\Velmarin.log");
  vm::ResetLogPath();
}

}  // namespace
