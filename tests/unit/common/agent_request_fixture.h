// What a request to the web agent needs around it in a test: an all-users data
// folder (where the rule files lie), the installation folder the agent would be
// started from, the usage counts saved before it starts, a shell that records
// the start instead of making it, and a clock on which the agent's answer can
// appear while the logic waits for it.
#pragma once

#include <gtest/gtest.h>

#include "common/recording_shell.h"
#include "common/test_env.h"
#include "support/registry.h"
#include "support/seam.h"

namespace vmtest {

class AgentRequestTest : public ::testing::Test {
 protected:
  ScopedTempDir common_;
  ScopedRegValue commonAppData_{vm::RegRoot::LocalMachine,
                                "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                                "Common AppData", common_.path()};
  ScopedRegValue installDir_{vm::RegRoot::LocalMachine, vm::kProductKey, "InstallDir", "C:\\V\\"};
  ScopedRegValue stat_{vm::RegRoot::CurrentUser, vm::kProductKey, "Stat", ""};
  RecordingShell shell_;
  vm::ScopedSeam<vm::ShellEdge> useShell_{shell_};
  FixedClock clock_{2009, 3, 3, 14, 7};
  vm::ScopedSeam<vm::Clock> useClock_{clock_};
};

}  // namespace vmtest
