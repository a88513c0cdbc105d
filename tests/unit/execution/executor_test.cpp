/*
 * Tests ExecuteCmd and the base executor's argument handling, with the executor factory and the
 * argument sources swapped through ScopedSeam for test doubles. TestExecutors hands out a
 * CountingExec for EXE_TWIT and the built-in executors for every other type, and the global
 * g_counts records how often that executor is created, initialised and run. TestSources forwards
 * each prediction to whatever function pointer a test sets. ExecutorTest clears the counters, the
 * parse session, the result and the template before each test, and Capture fills a parse slot as
 * the parser would. Tests then run commands built by Command and check return codes, result text,
 * log lines and the questions asked through LogicTest's scripted UI.
 */
#include "execution/executor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arguments/arg_sources.h"
#include "execution/logic_fixture.h"
#include "execution/system_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

using vmtest::LogicTest;

// An executor of the Twitter family that counts what happens to it.
struct Counts {
  int created = 0;
  int inits = 0;
  int executes = 0;
};
// Global rather than a member because the factory and the executor it makes have no link back to
// the fixture; SetUp resets it so each test sees only its own counts.
Counts g_counts;

class CountingExec : public vm::CBaseExec {
 public:
  // Counted so a test can show that a cached executor is initialised only once, however often it
  // runs.
  int32_t Init() override {
    ++g_counts.inits;
    return 0;
  }
  // Returns 1, which ExecuteCmd passes back to the caller; the text "done" lets a test tell a real
  // run from a refusal whose result text carries a message instead.
  int32_t Execute(vm::CommandDef&, vm::CmdTemplate&, vm::ParseSession&, vm::ExecResult& result) override {
    ++g_counts.executes;
    vm::SetResult(result, vm::RES_RESULT_LINE, "done");
    return 1;
  }
};

// The program's families, with the Twitter family played by CountingExec.
class TestExecutors : public vm::ExecutorMaker {
 public:
  std::unique_ptr<vm::CBaseExec> Make(int32_t exeType) override {
    // Every type but EXE_TWIT goes to the built-in factory, so its failures for type 9 and EXE_SMS
    // are still logged.
    if (exeType != vm::EXE_TWIT) return vm::MakeBuiltInExecutor(exeType);
    ++g_counts.created;
    return std::make_unique<CountingExec>();
  }
};

// One source, played by a function of the test.
using SourceFn = int32_t (*)(const vm::ArgSlot&, vm::ArgValue&, vm::ExecResult&);
class TestSources : public vm::ArgPredictor {
 public:
  int32_t Predict(const vm::ArgSlot& slot, vm::ArgValue& value, vm::ExecResult& result) override {
    // With no function set, Predict answers 0, just as a source that has no value does.
    return source != nullptr ? source(slot, value, result) : 0;
  }
  SourceFn source = nullptr;
};

// Each tuple declares one argument: its name, the types it accepts (copied into slot.Type from
// index 0) and its condition bits; NumOfArgs counts the tuples, which must fit c.Args, and each
// type list must fit slot.Type.
vm::CommandDef Command(int exec, std::initializer_list<std::tuple<const char*, std::vector<int32_t>, uint32_t>> args,
                       const char* confirmation = "") {
  // Value-initialised, so fields a test does not set start at zero; ConfirmationRequired, for
  // example, stays 0 unless a test sets it.
  vm::CommandDef c{};
  c.CommandType = vm::CM_TWITTER;
  c.ExecutionType = exec;
  vm::CopyBounded(c.CommandName, sizeof c.CommandName, "Test command");
  vm::CopyBounded(c.ConfirmationFormater, sizeof c.ConfirmationFormater, confirmation);
  for (const auto& [name, types, conditions] : args) {
    vm::ArgSlot& slot = c.Args[c.NumOfArgs++];
    vm::CopyBounded(slot.Name, sizeof slot.Name, name);
    for (size_t i = 0; i < types.size(); ++i) slot.Type[i] = types[i];
    slot.conditions = conditions;
  }
  return c;
}

class ExecutorTest : public LogicTest {
 protected:
  void SetUp() override {
    LogicTest::SetUp();
    g_counts = Counts{};
    // Both structs are cleared by memset because fixture members of these types start with
    // whatever their constructors leave.
    memset(&parse_, 0, sizeof parse_);
    memset(&result_, 0, sizeof result_);
    tmpl_ = vm::CmdTemplate{};
  }
  // A captured value, as the parser leaves it, typed by the template.
  void Capture(int index, int32_t type, const char* text) {
    // filled = 1 marks the slot as captured, and the type stored at the same index of
    // tmpl_.argTypes is what ValidateArgs compares with each declared argument's accepted types.
    parse_.args[index].filled = 1;
    vm::CopyBounded(parse_.args[index].text, sizeof parse_.args[index].text, text);
    tmpl_.argTypes[index] = type;
  }
  // ExecuteCmd itself puts the command into the session.
  int32_t Run(vm::CommandDef& command) { return vm::ExecuteCmd(command, tmpl_, parse_, result_); }

  TestExecutors executors_;
  // Installs executors_ for the fixture's lifetime; it is declared after executors_, so it is
  // built after it and torn down before it.
  vm::ScopedSeam<vm::ExecutorMaker> useExecutors_{executors_};
  TestSources sources_;
  vm::ScopedSeam<vm::ArgPredictor> useSources_{sources_};
  vm::ParseSession parse_;
  vm::ExecResult result_;
  vm::CmdTemplate tmpl_;
};

TEST_F(ExecutorTest, ExecutorIsCreatedAndInitialisedOnce) {
  vm::CommandDef c = Command(vm::EXE_TWIT, {});
  EXPECT_EQ(Run(c), 1);
  // The second run reuses the cached executor, so created and inits stay at 1 while executes
  // reaches 2.
  EXPECT_EQ(Run(c), 1);
  EXPECT_EQ(g_counts.created, 1);
  EXPECT_EQ(g_counts.inits, 1);
  EXPECT_EQ(g_counts.executes, 2);
  EXPECT_STREQ(result_.text, "done");
}

TEST_F(ExecutorTest, UnknownFamiliesAreLogged) {
  vm::CommandDef bad = Command(9, {});
  vm::CommandDef unbuilt = Command(vm::EXE_SMS, {});
  // Type 9 has no family, while EXE_SMS is known but the built-in factory makes nothing for it, so
  // each gives its own log line, followed by the same allocation error.
  EXPECT_EQ(Run(bad), -1);
  EXPECT_EQ(Run(unbuilt), -1);
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  std::vector<std::string> expected = {"ExecFactory: No supported exec for command 9\n", "Error allocating exec\n",
                                       "ExecFactory: Failed to create exec type  5\n", "Error allocating exec\n"};
  EXPECT_EQ(log_.Lines(), expected);
}

TEST_F(ExecutorTest, AnswerNoSkipsTheCommand) {
  vm::CommandDef c = Command(vm::EXE_TWIT, {{"Item", {vm::ARG_FREE}, vm::COND_MANDATORY}}, "Remove %s?");
  c.ConfirmationRequired = 1;
  Capture(0, vm::ARG_FREE, "milk");
  ui_.answers = {vm::ANSWER_NO};
  // Answering No returns 0 with nothing executed; the question is the confirmation format with %s
  // replaced by the captured "milk".
  EXPECT_EQ(Run(c), 0);
  EXPECT_EQ(g_counts.executes, 0);
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  EXPECT_EQ(ui_.questions, (std::vector<std::string>{"Remove milk?"}));
  ui_.answers = {vm::ANSWER_YES};
  EXPECT_EQ(Run(c), 1);
  EXPECT_EQ(g_counts.executes, 1);
}

TEST_F(ExecutorTest, ConfirmationTexts) {
  // Traced: %aN takes argument N counting from 1, so %a2 is "milk"; each plain %s takes the next
  // argument; %a9 with only two arguments, and %a with no digit, add nothing; a % before any other
  // character is dropped, so "100% sure" becomes "100 sure" and "a%%sb" becomes "alistb".
  const std::pair<const char*, const char*> cases[] = {
      {"Move %a2 into %a1?", "Move milk into list?"},
      {"Remove %s?", "Remove list?"},
      {"%s and %s", "list and milk"},
      {"%a9 only", " only"},
      {"100% sure", "100 sure"},
      {"a%%sb", "alistb"},
      {"end %a", "end "},
  };
  vm::CommandDef c = Command(
      vm::EXE_TWIT, {{"List", {vm::ARG_FREE}, vm::COND_MANDATORY}, {"Item", {vm::ARG_FREE}, vm::COND_MANDATORY}});
  Capture(0, vm::ARG_FREE, "list");
  Capture(1, vm::ARG_FREE, "milk");
  // ExpandConfirmation reads the values bound in parse_, so the command is set and ValidateArgs
  // runs before the loop.
  parse_.command = &c;
  ASSERT_EQ(c.ExecutionType, vm::EXE_TWIT);
  ASSERT_EQ(vm::ExecFactory(vm::EXE_TWIT)->ValidateArgs(parse_, tmpl_, result_), 1);
  for (const auto& [format, expected] : cases) {
    vm::CopyBounded(c.ConfirmationFormater, sizeof c.ConfirmationFormater, format);
    char out[260];
    vm::ExpandConfirmation(c, parse_, out, sizeof out);
    EXPECT_STREQ(out, expected) << format;
  }
}

TEST_F(ExecutorTest, FormatArgs) {
  vm::CBaseExec* exec = vm::ExecFactory(vm::EXE_TWIT);
  vm::CommandDef one = Command(vm::EXE_TWIT, {{"Query", {vm::ARG_FREE}, vm::COND_MANDATORY}});
  Capture(0, vm::ARG_FREE, "cats");
  parse_.command = &one;
  ASSERT_EQ(exec->ValidateArgs(parse_, tmpl_, result_), 1);
  char out[100];
  // Only as many %s as the command has arguments are replaced; the second one stays literal.
  EXPECT_EQ(exec->FormatArgs(parse_, one, "q=%s&x=%s", out, sizeof out), 1);
  EXPECT_STREQ(out, "q=cats&x=%s");
  // A buffer of 12 holds 11 characters and the terminator, so "abcdefghij=" fits and the value is
  // cut off, yet the call still returns 1.
  EXPECT_EQ(exec->FormatArgs(parse_, one, "abcdefghij=%s", out, 12), 1);  // cut to the buffer
  EXPECT_STREQ(out, "abcdefghij=");

  vm::CommandDef two = Command(
      vm::EXE_TWIT, {{"Query", {vm::ARG_FREE}, vm::COND_MANDATORY}, {"Page", {vm::ARG_FREE}, vm::COND_POSSIBLE}});
  // The session was bound for a one-argument command, so the second binding is empty and the call
  // fails with -1.
  EXPECT_EQ(exec->FormatArgs(parse_, two, "q=%s", out, sizeof out), -1);
  EXPECT_TRUE(log_.Contains("Command Test command have 2 args %s:1 is missing\n"));

  // A file argument without text takes the clipboard's paths, each with a blank.
  vm::CommandDef file = Command(vm::EXE_TWIT, {{"File", {vm::ARG_FILE}, vm::COND_POSSIBLE}});
  vm::ClipData clip;
  vm::CopyBounded(clip.File(0), vm::kClipPathSize, "a.txt");
  vm::CopyBounded(clip.File(1), vm::kClipPathSize, "b.txt");
  // Starts from a clear session and binds slot 0 by hand instead of through ValidateArgs.
  memset(&parse_, 0, sizeof parse_);
  parse_.args[0].type = vm::ARG_FILE;
  parse_.args[0].clip = &clip;
  parse_.bindings[0] = &parse_.args[0];
  EXPECT_EQ(exec->FormatArgs(parse_, file, "open %s", out, sizeof out), 1);
  EXPECT_STREQ(out, "open a.txt b.txt ");
  // Any other argument without a value is missing.
  parse_.args[0].type = vm::ARG_FREE;
  parse_.args[0].clip = nullptr;
  EXPECT_EQ(exec->FormatArgs(parse_, file, "open %s", out, sizeof out), -1);
  EXPECT_TRUE(log_.Contains("Command Test command args File:0 is missing\n"));
}

TEST_F(ExecutorTest, ValidationWithoutACommandRefuses) {
  // SetUp's memset leaves parse_.command null, which ValidateArgs refuses.
  EXPECT_EQ(vm::ExecFactory(vm::EXE_TWIT)->ValidateArgs(parse_, tmpl_, result_), -1);
  EXPECT_TRUE(log_.Contains("CBaseExec::ValidateArgs: no command\n"));
}

// A plain counter because SourceFn is a bare function pointer that cannot capture test state.
int32_t g_sourceCalls = 0;
int32_t FillingSource(const vm::ArgSlot&, vm::ArgValue& value, vm::ExecResult&) {
  ++g_sourceCalls;
  vm::CopyBounded(value.text, sizeof value.text, "predicted");
  value.type = vm::ARG_FREE;
  return 1;
}
int32_t EmptySource(const vm::ArgSlot&, vm::ArgValue&, vm::ExecResult&) {
  ++g_sourceCalls;
  return 0;
}

TEST_F(ExecutorTest, BindingPredictionAndVerification) {
  struct Case {
    const char* what;
    uint32_t conditions;
    std::vector<int32_t> accepted;
    int32_t capturedType;  // ARG_NONE: nothing captured
    SourceFn source;
    int32_t expected;
    const char* message;
    int sourceCalls;
  };
  const uint32_t kPredictPossible = vm::COND_PREDICT | vm::COND_POSSIBLE;
  const uint32_t kUserOnly = vm::COND_ARG_USER_INPUT_MANDATORY | vm::COND_PREDICT;
  const uint32_t kPredictMandatory = vm::COND_PREDICT | vm::COND_MANDATORY;
  // A URL verifier refuses "no" but takes "example.com"; a possible argument whose captured type
  // is not accepted still runs; a predictable argument calls its source exactly once; the
  // user-only condition never consults the source, even though FillingSource would fill it.
  const Case cases[] = {
      {"typed and valid", vm::COND_MANDATORY, {vm::ARG_URL}, vm::ARG_URL, nullptr, 1, "", 0},
      {"typed, refused by its verifier",
       vm::COND_MANDATORY,
       {vm::ARG_URL},
       vm::ARG_URL,
       nullptr,
       -1,
       "The Page is not valid",
       0},
      {"captured type not accepted", vm::COND_POSSIBLE, {vm::ARG_TEXT}, vm::ARG_URL, nullptr, 1, "", 0},
      {"predicted", kPredictMandatory, {vm::ARG_FREE}, vm::ARG_NONE, FillingSource, 1, "", 1},
      {"no source has a value, possible", kPredictPossible, {vm::ARG_FREE}, vm::ARG_NONE, EmptySource, 1, "", 1},
      {"no source has a value, mandatory",
       kPredictMandatory,
       {vm::ARG_FREE},
       vm::ARG_NONE,
       EmptySource,
       -1,
       "Please give the Page",
       1},
      {"only the user may give it",
       kUserOnly,
       {vm::ARG_FREE},
       vm::ARG_NONE,
       FillingSource,
       -1,
       "Please give the Page",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses one fixture, so the session, result, template, counter and source are
    // reset for each.
    memset(&parse_, 0, sizeof parse_);
    memset(&result_, 0, sizeof result_);
    tmpl_ = vm::CmdTemplate{};
    g_sourceCalls = 0;
    sources_.source = c.source;
    vm::CommandDef cmd = Command(vm::EXE_TWIT, {{"Page", c.accepted, c.conditions}});
    if (c.capturedType != vm::ARG_NONE) {
      // The refusing case gets "no" so that the URL verifier rejects it; every other captured case
      // gets a valid address.
      Capture(0, c.capturedType, std::string(c.what).find("refused") != std::string::npos ? "no" : "example.com");
    }
    EXPECT_EQ(Run(cmd), c.expected);
    // On failure the result text is the fixture's string formatted with the argument name, e.g.
    // "Please give the %s" becomes "Please give the Page".
    EXPECT_STREQ(result_.text, c.expected == 1 ? "done" : c.message);
    EXPECT_EQ(g_sourceCalls, c.sourceCalls);
  }
}

TEST_F(ExecutorTest, UnmatchedArgumentsTakeTheNextFreeEntries) {
  // The first declared argument accepts what the second value is; the second
  // argument takes the first filled value; the third gets entry 2.
  vm::CommandDef cmd = Command(vm::EXE_TWIT, {{"To", {vm::ARG_EMAIL_ADDRESS}, vm::COND_MANDATORY},
                                              {"Subject", {vm::ARG_SUBJECT}, vm::COND_MANDATORY},
                                              {"Body", {vm::ARG_TEXT}, vm::COND_POSSIBLE}});
  Capture(0, vm::ARG_SUBJECT, "lunch");
  Capture(1, vm::ARG_EMAIL_ADDRESS, "ann@example.com");
  parse_.command = &cmd;
  ASSERT_EQ(vm::ExecFactory(vm::EXE_TWIT)->ValidateArgs(parse_, tmpl_, result_), 1);
  // The bindings point into parse_.args, so these compare addresses rather than text.
  EXPECT_EQ(parse_.bindings[0], &parse_.args[1]);
  EXPECT_EQ(parse_.bindings[1], &parse_.args[0]);
  EXPECT_EQ(parse_.bindings[2], &parse_.args[2]);
}

TEST_F(ExecutorTest, SystemExecutor) {
  struct RecordingSession : vm::SystemEdge {
    int32_t Shutdown() override { return ++shutdowns; }
    int32_t Logoff() override { return ++logoffs; }
    int shutdowns = 0;
    int logoffs = 0;
  } session;
  vm::ScopedSeam<vm::SystemEdge> useSession(session);
  // The answers are used in order: No to the first shut-down question, Yes to the second.
  ui_.answers = {vm::ANSWER_NO, vm::ANSWER_YES};
  Type("shut down");
  EXPECT_EQ(session.shutdowns, 0);  // the answer No
  Type("shut down");
  EXPECT_EQ(session.shutdowns, 1);
  // Log off is loaded without a confirmation, so only the two shut-down questions appear.
  Type("log off");
  EXPECT_EQ(session.logoffs, 1);
  EXPECT_EQ(ui_.questions, (std::vector<std::string>{"Shut the computer down?", "Shut the computer down?"}));
}

}  // namespace
