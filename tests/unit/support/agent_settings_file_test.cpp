// The web agent's build reads the user's settings file with the same reader as
// the main program: its switches, in the file the main program writes.
#include <gtest/gtest.h>

#include <string>

#include "common/test_env.h"
#include "support/profile_edge.h"

namespace {

TEST(AgentSettingsFile, ReadsTheSwitchesTheMainProgramWrote) {
  vmtest::ScopedTempDir dir;
  std::string path = dir.File("Config.ini");
  ASSERT_TRUE(vm::ProfileWriteString(path.c_str(), "General", "SendStatistics", "0"));
  ASSERT_TRUE(vm::ProfileWriteString(path.c_str(), "General", "AutoUpdate", "1"));
  ASSERT_TRUE(vm::ProfileWriteString(path.c_str(), "Logger", "DebugLevel", "3"));
  EXPECT_EQ(vm::ProfileReadInt(path.c_str(), "General", "SendStatistics", -1), 0);
  EXPECT_EQ(vm::ProfileReadInt(path.c_str(), "General", "AutoUpdate", -1), 1);
  EXPECT_EQ(vm::ProfileReadInt(path.c_str(), "Logger", "DebugLevel", -1), 3);
  EXPECT_EQ(vm::ProfileReadInt(path.c_str(), "General", "ReportParserError", -1), -1);
  EXPECT_EQ(vm::ProfileReadInt(dir.File("missing.ini").c_str(), "General", "AutoUpdate", 7), 7);
}

}  // namespace
