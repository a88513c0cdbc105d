// Status posts: the request handed to the web agent (body, account, files), the
// refusals before anything is sent, and the judging of the agent's answer. The
// agent is played by the clock: its answer appears after the first second.
#include "messaging/twit_exec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/agent_request_fixture.h"
#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/recording_shell.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/text.h"

namespace {

// Fixture for status posts. It loads a language table, resets the settings and sets a valid
// account. It also prepares a one-argument command, so each test supplies only the status text and
// the agent's answer. It uses clock_, shell_ and common_ from the agent-request base.
class TwitTest : public vmtest::AgentRequestTest {
 protected:
  void SetUp() override {
    vm::SetDebugLevel(1);
    const std::string lang = vmtest::WriteEnveloped(dir_, "lang.xml",
                                                    vmtest::LangText({{50070, "Nothing to post"},
                                                                      {50074, "PARSE_RES_POST"},
                                                                      {50081, "Please enter your account"},
                                                                      {50082, "status.example.com"},
                                                                      {50083, "/update"},
                                                                      {50084, "Posted"},
                                                                      {50085, "No answer; nothing was posted"},
                                                                      {50086, "Refused (%s): %s"},
                                                                      {50087, "Too long"}}));
    // A return of 1 is the success this fixture needs; without the table, every message and task
    // line expected below would differ.
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
    // g_Settings is global, so it is reset to defaults before the account is set; otherwise an
    // earlier test's account or switches would carry over.
    vm::DefaultSettings(vm::g_Settings);
    Account("annlee", "s3cret!");
    // The command and parse session start zeroed; NumOfArgs 1 with bindings[0] aimed at args[0] is
    // what lets Post place the status as the single argument.
    memset(&command_, 0, sizeof command_);
    command_.NumOfArgs = 1;
    memset(&parse_, 0, sizeof parse_);
    parse_.bindings[0] = &parse_.args[0];
  }
  // Both values go through CopyBounded into the fixed-size settings fields, so text longer than
  // those buffers is cut to fit.
  void Account(const char* user, const char* pass) {
    vm::CopyBounded(vm::g_Settings.TwitterUser, sizeof vm::g_Settings.TwitterUser, user);
    vm::CopyBounded(vm::g_Settings.TwitterPass, sizeof vm::g_Settings.TwitterPass, pass);
  }
  // The task and response files live in the log folder and are joined with a backslash, the same
  // way the expected lines below spell them.
  std::string User(const std::string& name) const { return log_.folder() + "\\" + name; }
  // The agent's answer, written when the bar starts waiting for it.
  void AgentAnswers(const std::string& lines) {
    // onNextWait fires once, at the executor's next wait, so every post must arm its own answer;
    // an unarmed post never gets a response file.
    clock_.onNextWait = [this, lines] { vmtest::WriteFileBytes(User("TwitResp.txt"), lines); };
  }
  // A fresh executor per call means nothing carries between posts except settings, files and
  // recorded requests; the result is 1 for a sent post and 0 for a refusal, as the tests below
  // show.
  int32_t Post(const std::string& text) {
    vm::CopyBounded(parse_.args[0].text, sizeof parse_.args[0].text, text.c_str());
    vm::CTwitExec exec;
    return exec.Execute(command_, tmpl_, parse_, result_);
  }
  // The body and authorization lines of the task file written.
  std::vector<std::string> TaskLines() const {
    std::vector<std::string> lines;
    const std::string text = vmtest::ReadFileBytes(User("Twitter.txt"));
    // Splits on '\n' only; a final newline adds no empty element because the loop ends once pos
    // reaches the size, so "a\nb\n" gives {"a", "b"}.
    size_t pos = 0;
    while (pos < text.size()) {
      size_t lf = text.find('\n', pos);
      lines.push_back(text.substr(pos, lf - pos));
      // With no '\n' left, lf is npos, substr takes the rest, and pos jumps to the end to stop the
      // loop.
      pos = lf == std::string::npos ? text.size() : lf + 1;
    }
    return lines;
  }

  vmtest::ScopedTempDir dir_;
  vmtest::ScopedLog log_;
  vmtest::ScriptedUi ui_;
  vm::CommandDef command_;
  vm::CmdTemplate tmpl_ = {};
  vm::ParseSession parse_;
  vm::ExecResult result_ = {};
};

TEST_F(TwitTest, PostsTheStatusAsOneFormValueWithTheAccount) {
  AgentAnswers("Result=200 OK\n");
  EXPECT_EQ(Post("lunch & coffee + 100% sure"), 1);
  EXPECT_EQ(result_.kind, vm::RES_RESULT_LINE);
  EXPECT_STREQ(result_.text, "Posted");
  const std::vector<std::string> lines = TaskLines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], "PARSE_RES_POST");
  EXPECT_EQ(lines[2], "status.example.com");
  EXPECT_EQ(lines[3], "/update");
  // Blanks become %20 rather than '+', and '&', '+' and '%' are escaped, so the text stays one
  // form value and cannot open another field.
  EXPECT_EQ(lines[4], "status=lunch%20%26%20coffee%20%2B%20100%25%20sure");
  EXPECT_EQ(lines[5], User("TwitResp.txt"));
  EXPECT_EQ(lines[6], common_.path() + "\\Velmarin\\ParseTwit.xml");
  EXPECT_EQ(lines[7], "Basic YW5ubGVlOnMzY3JldCE=");  // "annlee:s3cret!"
  // One recorded request means the agent is started exactly once per post.
  EXPECT_EQ(shell_.requests.size(), 1u);
}

// The third case has 65 letters and 65 blanks, 130 bytes raw. Each blank encodes as "%20", so the
// body grows to 65 + 195 = 260 bytes. It is refused although its raw text is under the 140 bytes
// that stop the second case.
TEST_F(TwitTest, LengthLimits) {
  const struct {
    const char* what;
    std::string text;
    bool sent;
  } cases[] = {
      {"139 bytes", std::string(139, 'a'), true},
      {"140 bytes", std::string(140, 'a'), false},
      {"130 bytes with many blanks grow past the body's limit", std::string(65, 'a') + std::string(65, ' '), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Recorded state and the task file are cleared each round, so the PathExists check proves that
    // a refused post writes no task file.
    shell_.requests.clear();
    ui_.messages.clear();
    vm::DeleteFileUtf8(User("Twitter.txt").c_str());
    AgentAnswers("Result=200 OK\n");
    Post(c.text);
    EXPECT_EQ(shell_.requests.size(), c.sent ? 1u : 0u);
    if (!c.sent) {
      EXPECT_EQ(ui_.messages, std::vector<std::string>{"Too long"});
      EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
      EXPECT_FALSE(vm::PathExists(User("Twitter.txt").c_str()));
    }
  }
}

TEST_F(TwitTest, AccountAndTextComeFirst) {
  // A short password opens the settings window; filled in there, the post goes.
  Account("annlee", "abc");
  // The hook runs when the executor opens the settings window; it stores a four-character password
  // and returns true, and the same Post then goes through, so "abc" is refused and "abcd"
  // accepted.
  ui_.settingsWindowShown = [this] {
    Account("annlee", "abcd");
    return true;
  };
  AgentAnswers("Result=200 OK\n");
  EXPECT_EQ(Post("hello"), 1);
  EXPECT_EQ(ui_.settingsWindows, 1);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"Please enter your account"});
  EXPECT_EQ(shell_.requests.size(), 1u);

  // A short account name never reaches the agent.
  Account("ann", "s3cret!");
  // Without the hook nothing corrects the three-letter name, so the post ends with 0 and the
  // prompt as a result line, and no request is made.
  ui_.settingsWindowShown = nullptr;
  shell_.requests.clear();
  EXPECT_EQ(Post("hello"), 0);
  EXPECT_EQ(result_.kind, vm::RES_RESULT_LINE);
  EXPECT_STREQ(result_.text, "Please enter your account");
  EXPECT_TRUE(shell_.requests.empty());

  Account("annlee", "s3cret!");
  // An empty text is refused with its own message even when the account is valid.
  EXPECT_EQ(Post(""), 0);
  EXPECT_STREQ(result_.text, "Nothing to post");
  EXPECT_TRUE(shell_.requests.empty());
}

TEST_F(TwitTest, AnswersOfTheService) {
  // In the second case a status line without an Error line does not end the reading, so the later
  // Result line decides and the post counts as success.
  const struct {
    const char* what;
    const char* answer;  // nullptr: the agent never answers
    int kind;
    const char* text;
  } cases[] = {
      {"refused with a reason", "HttpStatus=401\nError=Could not authenticate you\n", vm::RES_MESSAGE_BOX,
       "Refused (401): Could not authenticate you"},
      {"a status without a reason, then success", "HttpStatus=500\nother\nResult=200 OK\n", vm::RES_RESULT_LINE,
       "Posted"},
      {"an answer it cannot read", "Something=else\n", vm::RES_MESSAGE_BOX, "No answer; nothing was posted"},
      {"no answer in time", nullptr, vm::RES_MESSAGE_BOX, "No answer; nothing was posted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Waits are cleared each round so the count below belongs to this post alone.
    clock_.waits.clear();
    if (c.answer != nullptr) AgentAnswers(c.answer);
    Post("hello");
    EXPECT_EQ(result_.kind, c.kind);
    EXPECT_STREQ(result_.text, c.text);
    if (c.answer == nullptr) {
      // With no answer, the executor waits exactly thirty times before reporting that nothing was
      // posted.
      EXPECT_EQ(clock_.waits.size(), 30u);
    }
  }
}

}  // namespace
