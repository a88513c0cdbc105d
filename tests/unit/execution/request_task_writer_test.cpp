// WriteRequestTask: the task file the web agent reads, the agent started with
// it, the old result deleted first, and the wait for the new one, against a
// recording shell and a clock on which a result appears after some seconds.
#include "execution/request_task_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/agent_request_fixture.h"
#include "common/recording_shell.h"
#include "common/test_env.h"
#include "execution/wait_cursor_edge.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/seam.h"

namespace {

// Counts Show and Restore calls so a test can check that each WriteRequestTask shows the wait
// cursor once and restores it once, also when the wait runs out.
class CountingCursor : public vm::WaitCursorEdge {
 public:
  int shown = 0, restored = 0;
  void Show() override { ++shown; }
  void Restore() override { ++restored; }
};

// Uses the clock_, shell_ and common_ of the agent request fixture; the relative names given to
// WriteRequestTask land in the log folder, as User builds them.
class RequestTaskWriterTest : public vmtest::AgentRequestTest {
 protected:
  RequestTaskWriterTest() { vm::SetDebugLevel(1); }
  std::string User(const std::string& name) const { return log_.folder() + "\\" + name; }

  vmtest::ScopedLog log_;
  CountingCursor cursor_;
  // Declared after cursor_, so the seam is installed after the counter exists and removed before
  // it goes.
  vm::ScopedSeam<vm::WaitCursorEdge> useCursor_{cursor_};
};

TEST_F(RequestTaskWriterTest, WritesTheTaskStartsTheAgentAndWaitsForTheResult) {
  vmtest::WriteFileBytes(User("Carrier.txt"), "an old answer");
  // The agent's answer arrives after the third second.
  clock_.afterWait = [this](size_t seconds) {
    if (seconds == 3) vmtest::WriteFileBytes(User("Carrier.txt"), "Carrier=x");
  };
  // Runs at the moment the agent is started, so it checks the stale result was deleted before that
  // point and not merely by the end.
  shell_.onRequest = [this](const vm::ShellRequest&) {
    EXPECT_FALSE(vm::PathExists(User("Carrier.txt").c_str())) << "the old result must go before the agent starts";
  };
  // The last argument bounds the wait in seconds; the result appears after the third one-second
  // wait, so 1 comes back after three waits.
  EXPECT_EQ(vm::WriteRequestTask("\\Args.txt", "\\Carrier.txt", "\\ParseCarrier.xml", "?n=555", "lookup.example",
                                 "/carrier", "PARSE_RES_GET", "no", 30),
            1);
  // A header line, then method, host, path, query, the full result path, the parse file in
  // common_'s Velmarin folder and the last text argument, one per line.
  EXPECT_EQ(vmtest::ReadFileBytes(User("Args.txt")),
            "# first empty line for utf8\nPARSE_RES_GET\nlookup.example\n/carrier\n?n=555\n" + User("Carrier.txt") +
                "\n" + common_.path() + "\\Velmarin\\ParseCarrier.xml\nno\n");
  ASSERT_EQ(shell_.requests.size(), 1u);
#if defined(_WIN32)
  const std::string eol = "\r\n";
#else
  const std::string eol = "\n";
#endif
  EXPECT_EQ(vmtest::ReadFileBytes(shell_.requests[0].file),
            "\"C:\\V\\DuzoVuzadi.exe\" 0 1 0 \"" + User("Args.txt") + "\"" + eol);
  EXPECT_EQ(clock_.waits, (std::vector<int>{1000, 1000, 1000}));
  EXPECT_EQ(cursor_.shown, 1);
  EXPECT_EQ(cursor_.restored, 1);
}

// With no answer there are 30 one-second waits and then 0; a bound of 0 still starts the agent but
// returns 1 at once.
TEST_F(RequestTaskWriterTest, NoResultInTimeAndNoWaitAtAll) {
  EXPECT_EQ(vm::WriteRequestTask("\\Twitter.txt", "\\TwitResp.txt", "\\ParseTwit.xml", "status=hi", "api.example",
                                 "/update", "PARSE_RES_POST", "Basic abc", 30),
            0);
  EXPECT_EQ(clock_.waits.size(), 30u);
  EXPECT_EQ(cursor_.restored, 1);

  clock_.waits.clear();
  EXPECT_EQ(vm::WriteRequestTask("\\Twitter.txt", "\\TwitResp.txt", "\\ParseTwit.xml", "status=hi", "api.example",
                                 "/update", "PARSE_RES_POST", "Basic abc", 0),
            1);
  EXPECT_TRUE(clock_.waits.empty());
  EXPECT_EQ(shell_.requests.size(), 2u);
}

// A task file in a folder that does not exist gives -1 and a log line, before any start or wait.
TEST_F(RequestTaskWriterTest, UnwritableTaskStartsNothing) {
  EXPECT_EQ(vm::WriteRequestTask("\\missing\\Args.txt", "\\Carrier.txt", "\\ParseCarrier.xml", "b", "h", "/p",
                                 "SILENT_GET", "no", 30),
            -1);
  EXPECT_TRUE(log_.Contains("error opening " + User("missing\\Args.txt") + " for writing"));
  EXPECT_TRUE(shell_.requests.empty());
  EXPECT_TRUE(clock_.waits.empty());
}

}  // namespace
