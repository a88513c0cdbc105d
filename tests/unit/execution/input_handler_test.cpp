/*
 * Tests HandleUserInput against the fixture's small language: typed sentences post requests to the
 * scripted UI, previews only fill a CompletionResult, unmatched sentences are reported as the
 * ReportParserError setting says, and input that arrives while a confirmation question is open
 * waits until the command has finished. Preview turns UTF-8 into the UTF-16 the handler takes and
 * returns the preview's kind and detail, with "(none)" standing for a null detail. NotingMail and
 * NotingExecutors replace the e-mail executor through the seam so a test can record when it runs
 * and with which bound values, interleaved with the other events.
 */
#include "execution/input_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "execution/logic_fixture.h"
#include "language/usage_stats.h"
#include "support/files_edge.h"
#include "support/seam.h"

namespace {

using vmtest::LogicTest;
using vmtest::PostedRequest;

class InputTest : public LogicTest {
 protected:
  std::pair<int, std::string> Preview(const char* sentence) {
    vm::CompletionResult preview{};
    std::u16string text = vm::Utf8ToUtf16(sentence);
    // Passing a preview pointer asks only for the preview: nothing is executed, posted, reported
    // or added to the history.
    vm::HandleUserInput(text.c_str(), &preview, 0);
    return {preview.kind, preview.detail != nullptr ? preview.detail : "(none)"};
  }
  std::string ReportFile() { return vmtest::ReadFileBytes(log_.folder() + "\\ReportCmds.log"); }
};

TEST_F(InputTest, ExpressionsGoToTheInputLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"2+3*4", "14"},
      {"calculate 7/2", "3.500000"},
      {"1.2", "1.200000"},  // also an address: the expression wins
      {"calculate 1+", "Calc error"},
  };
  for (const auto& [sentence, shown] : cases) {
    ui_.ClearPosts();
    Type(sentence);
    // Each typed sentence first posts "Working..." on the result line, then the value on the input
    // line; "calculate 1+" gives the error text instead.
    EXPECT_EQ(ui_.Posts(),
              (std::vector<PostedRequest>{{vm::RES_RESULT_LINE, "Working..."}, {vm::RES_INPUT_LINE, shown}}))
        << sentence;
  }
  // The entry at CM_CALC + 2 reaches 4, one for each sentence typed above.
  EXPECT_EQ(vm::g_StatWords[vm::CM_CALC + 2], 4u);
  EXPECT_EQ(vm::ListHistory().front(), "calculate 1+");
}

TEST_F(InputTest, Previews) {
  EXPECT_EQ(Preview("send mail to John Smith about the lunch plan"),
            std::make_pair(int{vm::CM_EMAIL}, std::string("Send e-mail")));
  // The captured values follow the order of the template's two stars.
  EXPECT_EQ(vm::g_ParseSession.args[0].text, std::string("John Smith"));
  EXPECT_EQ(vm::g_ParseSession.args[1].text, std::string("the lunch plan"));
  EXPECT_EQ(Preview("www.example.com"), std::make_pair(int{vm::CM_BROWSE}, std::string("Open web page")));
  EXPECT_EQ(Preview("2*(3+4)"), std::make_pair(int{vm::CM_CALC}, std::string("Calculator")));
  EXPECT_EQ(Preview("fly me to the moon"), std::make_pair(int{vm::KIND_NO_MATCH}, std::string("no command")));
  // A preview neither executes, nor reports, nor enters the history.
  EXPECT_TRUE(ui_.Posts().empty());
  EXPECT_TRUE(ui_.questions.empty());
  EXPECT_TRUE(vm::ListHistory().empty());
}

TEST_F(InputTest, UnrecognisedSentencesAreReportedAsTheSettingSays) {
  struct Case {
    int setting;
    int answer;
    int settingAfter;
    bool asked;
    bool written;
  };
  // Setting 0 never asks and never writes; setting 1 asks, with Cancel keeping 1, No setting 0 and
  // Yes setting 2 and writing the sentence; setting 2 writes without asking.
  const Case cases[] = {
      {0, vm::ANSWER_YES, 0, false, false}, {1, vm::ANSWER_CANCEL, 1, true, false}, {1, vm::ANSWER_NO, 0, true, false},
      {1, vm::ANSWER_YES, 2, true, true},   {2, vm::ANSWER_NO, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("setting " + std::to_string(c.setting) + " answer " + std::to_string(c.answer));
    // The report log is deleted so each case starts from an empty file.
    vm::DeleteFileUtf8((log_.folder() + "\\ReportCmds.log").c_str());
    vm::g_Settings.ReportParserError = c.setting;
    ui_.ClearPosts();
    ui_.questions.clear();
    ui_.answers = {c.answer};
    Type("fly me to the moon");
    EXPECT_EQ(ui_.Posts(), (std::vector<PostedRequest>{{vm::RES_RESULT_LINE, "Sorry, I did not understand that"}}));
    EXPECT_EQ(ui_.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(ui_.questions[0], "Nothing matched.\r\nReport such sentences?");
    }
    EXPECT_EQ(vm::g_Settings.ReportParserError, c.settingAfter);
    EXPECT_EQ(ReportFile(), c.written ? "fly me to the moon\n" : "");
  }
  // The answer is kept in the settings file.
  vm::DefaultSettings(vm::g_Settings);
  ASSERT_EQ(vm::ReadSettings(settingsPath_.c_str()), 1);
  EXPECT_EQ(vm::g_Settings.ReportParserError, 2);
}

TEST_F(InputTest, EmptyInputDoesNothing) {
  // Empty text with no preview pointer posts nothing and adds nothing to the history.
  vm::HandleUserInput(u"", nullptr, 0);
  EXPECT_TRUE(ui_.Posts().empty());
  EXPECT_TRUE(vm::ListHistory().empty());
}

// The mail family played by an executor that notes what it was given.
class NotingMail : public vm::CBaseExec {
 public:
  explicit NotingMail(std::vector<std::string>& events) : events_(events) {}
  int32_t Execute(vm::CommandDef& command, vm::CmdTemplate&, vm::ParseSession& parse, vm::ExecResult& result) override {
    std::string seen = std::string("execute ") + command.CommandName;
    // bindings[i] holds the value bound to declared argument i, so the note shows what the command
    // was actually given.
    for (int i = 0; i < command.NumOfArgs; ++i) seen += " | " + std::string(vm::ValueText(*parse.bindings[i]));
    events_.push_back(seen);
    vm::SetResult(result, vm::RES_RESULT_LINE, "sent");
    return 1;
  }

 private:
  std::vector<std::string>& events_;
};

class NotingExecutors : public vm::ExecutorMaker {
 public:
  explicit NotingExecutors(std::vector<std::string>& events) : events_(events) {}
  std::unique_ptr<vm::CBaseExec> Make(int32_t exeType) override {
    if (exeType == vm::EXE_EMAIL) return std::make_unique<NotingMail>(events_);
    return vm::MakeBuiltInExecutor(exeType);
  }

 private:
  std::vector<std::string>& events_;
};

// A command waits in its confirmation question; the question's message loop
// brings a preview, a reload of the catalogue and another sentence. Each waits
// for the command, which runs on what it was given, and then runs in turn.
TEST_F(InputTest, WhatArrivesDuringAQuestionWaitsForTheCommand) {
  std::vector<std::string> events;
  NotingExecutors executors(events);
  vm::ScopedSeam<vm::ExecutorMaker> useExecutors(executors);
  // Forces the question open, so the test's whileAsking hook runs inside it.
  vm::g_Commands[vm::CM_EMAIL].ConfirmationRequired = 1;

  vm::CompletionResult preview{};
  ui_.answers = {vm::ANSWER_YES};
  // Runs inside the question's message loop, while the mail command is still in hand.
  ui_.whileAsking = [&] {
    events.push_back("asked");
    vm::HandleUserInput(u"2*(3+4)", &preview, 0);
    // Deferred, because refilling the catalogue now would change the command that is waiting for
    // its answer.
    vm::WhenNoSentenceInHand([&] {
      events.push_back("reload");
      // Refilling the catalogue in place is what would pull the command away.
      EXPECT_EQ(vm::LoadCmds(cmdsPath_.c_str()), 1);
    });
    vm::HandleUserInput(u"1+1", nullptr, 0);
    EXPECT_TRUE(vm::SentenceInHand());
    // The preview asked for during the question is still empty here, held back with the rest.
    EXPECT_EQ(preview.kind, 0);  // not yet
  };
  Type("send mail to ann@example.com about lunch");
  EXPECT_FALSE(vm::SentenceInHand());
  EXPECT_EQ(ui_.questions, std::vector<std::string>{"Send mail to ann@example.com; about lunch?"});
  // When Type returns, the command has run with its original values and the deferred reload has
  // not.
  EXPECT_EQ(events, (std::vector<std::string>{"asked", "execute Send e-mail | ann@example.com; | lunch"}));
  EXPECT_EQ(preview.kind, 0);

  // The bar's loop carries out the command's requests, then what waited.
  EXPECT_EQ(ui_.Posts(), (std::vector<PostedRequest>{{vm::RES_RESULT_LINE, "Working..."},
                                                     {vm::RES_RESULT_LINE, "sent"},
                                                     {vm::RES_RESULT_LINE, "Working..."},
                                                     {vm::RES_INPUT_LINE, "2"}}));
  EXPECT_EQ(events, (std::vector<std::string>{"asked", "execute Send e-mail | ann@example.com; | lunch", "reload"}));
  EXPECT_EQ(preview.kind, vm::CM_CALC);
  EXPECT_STREQ(preview.detail, "Calculator");
  // The reload reread Cmds.xml, where CM_EMAIL is loaded with 0, undoing the 1 set above.
  EXPECT_EQ(vm::g_Commands[vm::CM_EMAIL].ConfirmationRequired, 0);  // the reload did happen
  // The later sentence entered the history after the first.
  EXPECT_EQ(vm::ListHistory(), (std::vector<std::string>{"1+1", "send mail to ann@example.com about lunch"}));
}

}  // namespace
