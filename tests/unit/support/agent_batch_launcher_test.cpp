// The web agent's build of the batch launcher: always "\VelmarinRun.bat", and its
// single-byte text written as it is, without any conversion.
#include <gtest/gtest.h>

#include <string>

#include "common/test_env.h"
#include "support/batch_launcher.h"
#include "support/seam.h"
#include "support/shell_edge.h"

namespace {

#if defined(_WIN32)
constexpr char kLineEnd[] = "\r\n";  // written in text mode
#else
constexpr char kLineEnd[] = "\n";
#endif

TEST(AgentBatchLauncher, OneFileWithTheBytesAsGiven) {
  vmtest::ScopedLog log;
  std::string system;
  ASSERT_TRUE(vm::Seam<vm::ShellEdge>::Get().SystemFolder(system));
  const std::string file = log.folder() + "\\VelmarinRun.bat";
  struct Case {
    const char* target;
    const char* arguments;
    int mode;
    std::string line;
  };
  const Case cases[] = {
      {"C:\\Tools\\caf\xE9.exe", "x y", vm::kBatchEndWindow, system + "\\cmd.exe /C \"C:\\Tools\\caf\xE9.exe\" x y"},
      {"C:\\Velmarin\\DuzoVuzadi.exe", "0 1 0", vm::kBatchDirect, "\"C:\\Velmarin\\DuzoVuzadi.exe\" 0 1 0"},
  };
  for (const Case& c : cases) {
    char path[260] = "";
    ASSERT_EQ(vm::CreateBat(path, c.target, c.arguments, c.mode), 1) << c.target;
    EXPECT_EQ(std::string(path), file);
    EXPECT_EQ(vmtest::ReadFileBytes(file), c.line + kLineEnd);
  }
}

}  // namespace
