// Sentences as people type them, read by the parser the bar uses over the
// shipped language data, with the program's judge of argument words in place:
// free parts that end where they should, times as people write them, openings
// and fillers nobody wrote into the data, glue around values, questions that
// reach their own command, and a verb before a program's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arguments/contacts.h"
#include "common/envelope_fixture.h"
#include "common/test_env.h"
#include "execution/sentence_judge.h"
#include "language/catalogue.h"
#include "language/index_folders.h"
#include "language/lex_builder.h"
#include "language/parser.h"
#include "language/string_table.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "language/words.h"
#include "support/ascii.h"
#include "support/clock.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

vm::ContactEntry Contact(const char* name, const char* email) {
  vm::ContactEntry c{};
  vm::CopyBounded(c.displayName, sizeof c.displayName, name);
  vm::CopyBounded(c.email, sizeof c.email, email);
  return c;
}

// The contact list as the mail interface searches it.
class Contacts : public vm::ContactLookup {
 public:
  int EntriesGetEntryByName(const char* name, const vm::ContactEntry** out, int capacity) override {
    int n = 0;
    if (name[0] == '\0') return 0;
    for (const vm::ContactEntry& e : entries) {
      if (n < capacity && vm::FindNoCase(e.displayName, name) != nullptr) out[n++] = &e;
    }
    return n;
  }
  std::vector<vm::ContactEntry> entries = {Contact("Tom Baker", "tom@example.com"), Contact("Sue Park", "sue@example.com"),
                                           Contact("Ken Ito", "ken@example.com"), Contact("Ann Lee", "ann@example.com")};
};

class UnderstandingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"notepad.exe", "firefox.exe", "mspaint.exe"}) {
      vmtest::WriteFileBytes(windows_.File(program), "");
    }
    folders_.system.windows = windows_.path();
    // A Start-menu shortcut whose vendor word the index cuts: found as "word".
    vmtest::WriteFileBytes(programs_.File("Microsoft Word.lnk"), "");
    ASSERT_TRUE(vmtest::LoadShippedLanguage(dir_));
  }
  void TearDown() override { vm::FreeParser(); }

  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
  vmtest::ScopedTempDir windows_;
  vmtest::OwnIndexFolders folders_;
  vmtest::ScopedTempDir programs_;
  vmtest::ScopedRegValue useProgramsFolder_{vm::RegRoot::CurrentUser, vmtest::kShellFolders, "Programs",
                                            programs_.path()};
  // Friday 13 June 2025, 09:15.
  vmtest::FixedClock clock_{2025, 6, 13, 9, 15};
  vm::ScopedSeam<vm::Clock> useClock_{clock_};
  Contacts contacts_;
  vm::ScopedSeam<vm::ContactLookup> useContacts_{contacts_};
  vm::SentenceJudge judge_;
  vm::ScopedSeam<vm::ArgumentJudge> useJudge_{judge_};
};

struct Sentence {
  const char* typed;
  const char* read;  // "COMMAND|argument|...", as the parser fills the session; "" for none
};

// clang-format off
const Sentence kSentences[] = {
    // A free part ends where the sentence goes on, and a time at its end is the time.
    {"set up a call with tom next thursday at 4pm", "MEETING|tom|next thursday at 4pm"},
    {"schedule a meeting with ann tomorrow at 3pm", "MEETING|ann|tomorrow at 3pm"},
    {"remind me to pay rent on friday at 9am", "REMAINDER|pay rent|friday at 9am"},
    {"remind me to pay rent next friday at 9am", "REMAINDER|pay rent|next friday at 9am"},
    {"remind me to call ann tomorrow at 5:00 pm", "REMAINDER|call ann|tomorrow at 5:00 pm"},
    {"create a task to book flights tomorrow", "ADD_TASK|book flights|tomorrow"},
    {"add a task to renew my passport next week", "ADD_TASK|renew my passport|next week"},
    {"remind me to take the bins out tonight", "ADD_TASK|take the bins out|tonight"},
    {"plan a meeting with sue, ken about hiring on monday", "MEETING|sue, ken|hiring|monday"},
    {"meet with ken at noon", "MEETING|ken|noon"},
    {"remind me to stretch in 2 hours", "ADD_TASK|stretch|in 2 hours"},
    {"schedule a meeting with the team on july 4th at 10am", "MEETING|the team|july 4th at 10am"},
    {"remind me to call mom at 6 pm", "REMAINDER|call mom|6 pm"},
    {"schedule lunch with ann on friday at noon", "MEETING|ann|friday at noon"},
    {"meeting with bob tomorrow morning", "MEETING|bob|tomorrow morning"},
    {"book a meeting with ken and sue next tuesday at 2pm about the budget",
     "MEETING|ken and sue|next tuesday at 2pm|the budget"},
    {"don't let me forget to call mom tomorrow", "ADD_TASK|call mom|tomorrow"},

    // Openings, fillers and word orders nobody wrote out.
    {"could you send an email to tom about the rota", "EMAIL|tom|the rota"},
    {"could you fire off an email to tom about the rota", "EMAIL|tom|the rota"},
    {"i have a meeting with ken tomorrow at 10", "MEETING|ken|tomorrow at 10"},
    {"tell sue i'll be late", "SMS|sue|i'll be late"},
    {"message ann happy birthday", "SMS|ann|happy birthday"},
    {"please email bob about dinner", "EMAIL|bob|dinner"},
    {"hey velmarin, what's the weather in oslo", "WEATHER|oslo"},
    {"i'd love to see a map of lisbon", "MAP|lisbon"},
    {"i need sue's email address", "GETEMAIL|sue's"},
    {"do you have tom's number?", "GETPHONE|tom's"},
    {"would you please text ann saying on my way", "SMS|ann|on my way"},
    {"can you send a quick email to ken about the budget", "EMAIL|ken|the budget"},
    {"kindly translate good morning to spanish", "TRANSLATE|good morning|spanish"},
    {"i want to know who won the game", "SEARCH|who won the game"},
    {"text ann i'm running late", "SMS|ann|i'm running late"},
    {"text message sue happy new year", "SMS|sue|happy new year"},

    // Glue around a value: articles of the kind, quotes, a colon, "re:", a trailing please.
    {"define the word laconic", "DEFINE|laconic"},
    {"spell the word necessary", "SPELL|necessary"},
    {"go to the website www.example.org", "BROWSE|www.example.org"},
    {"email bob about \"quarterly numbers\"", "EMAIL|bob|quarterly numbers"},
    {"email ann re: the party", "EMAIL|ann|the party"},
    {"email bob about dinner please", "EMAIL|bob|dinner"},
    {"sms tom: running late", "SMS|tom|running late"},
    {"email ken: the figures", "EMAIL|ken|the figures"},
    {"reminder: call the bank at 5pm", "REMAINDER|call the bank|5pm"},
    {"new task: buy milk", "ADD_TASK|buy milk"},
    {"email bob with the subject lunch", "EMAIL|bob|lunch"},
    {"set up a meeting with ken next week about the budget", "MEETING|ken|next week|the budget"},
    {"translate 'thank you' to french", "TRANSLATE|thank you|french"},
    {"what's the weather in paris?", "WEATHER|paris"},
    {"send the file d:\\q3.xlsx to ken by email", "EMAIL|d:\\q3.xlsx|ken"},
    {"launch mspaint please", "SHELL"},

    // Questions reach the command that answers them.
    {"how warm is it in lima", "WEATHER|lima"},
    {"how cold is it in oslo today", "WEATHER|oslo today"},
    {"will it rain in london", "WEATHER|london"},
    {"will it be sunny tomorrow", "WEATHER|tomorrow"},
    {"how far is it from london to paris", "DIRECTIONS|london|paris"},
    {"what is 19*21", "CALC|19*21"},
    {"what's 2+2", "CALC|2+2"},
    {"what is dark matter", "SEARCH|dark matter"},
    {"what's the quickest way from paris to lyon", "DIRECTIONS|paris|lyon"},
    {"what is the best route from home to work", "DIRECTIONS|home|work"},
    {"how do i get to the station from home", "DIRECTIONS|the station|home"},
    {"translate i want to go home to french", "TRANSLATE|i want to go home|french"},

    // A verb before a program's name starts it; other sentences keep their meaning.
    {"open notepad", "SHELL"},
    {"launch firefox", "SHELL"},
    {"run mspaint", "SHELL"},
    {"please open notepad", "SHELL"},
    {"open notepad notes.txt", "SHELL|notes.txt"},
    {"start microsoft word", "SHELL"},
    {"open a file", "FILEOPEN"},
    {"open example.com", "BROWSE|example.com"},
};
// clang-format on

// The readings the parser weighed, for the message of a failed case.
std::string Weighed() {
  const vm::Readings& r = vm::LastReadings();
  std::string out;
  if (r.plainFound) out += "walk " + vm::DescribeReading(r.plain) + "\n";
  for (int i = 0; i < r.count; ++i) out += std::to_string(i + 1) + "    " + vm::DescribeReading(r.best[i]) + "\n";
  return out;
}

TEST_F(UnderstandingTest, SentencesReachTheirCommandWithCleanArguments) {
  for (const Sentence& s : kSentences) {
    EXPECT_EQ(vmtest::ParsedText(s.typed), s.read) << s.typed << "\n" << Weighed();
  }
}

// The time found at the end of a free part reaches the command as a time: the
// template run carries its type where the pattern had none.
TEST_F(UnderstandingTest, AMovedTimeIsTypedAsATime) {
  ASSERT_EQ(vmtest::ParsedText("create a task to book flights tomorrow"), "ADD_TASK|book flights|tomorrow");
  vm::CmdTemplate* t = vm::ParseCommandStr(vm::g_ParseSession, "create a task to book flights tomorrow");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->argTypes[1], vm::ARG_TIME);
  EXPECT_EQ(vm::g_ParseSession.args[1].type, vm::ARG_TIME);
  EXPECT_EQ(t->command, vm::CM_ADD_TASK);
}

// "open the document PATH" opens a file that exists as the shell would, past the
// glue; a path that does not exist is not a program, and the sentence reads as before.
TEST_F(UnderstandingTest, ALaunchVerbOpensAPathThatExists) {
  vmtest::ScopedTempDir documents;
  const std::string report = documents.File("report.txt");
  vmtest::WriteFileBytes(report, "");
  vm::CmdTemplate* t = vm::ParseCommandStr(vm::g_ParseSession, ("open the document " + report).c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->command, vm::CM_SHELL);
  EXPECT_EQ(std::string(t->text), report);
  t = vm::ParseCommandStr(vm::g_ParseSession, ("open " + documents.File("missing.txt")).c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->command, vm::CM_BROWSE);
}

// A long sentence of words the patterns go on with everywhere is read within the
// step budget, and the walk's own reading is still among the readings.
TEST_F(UnderstandingTest, ALongSentenceStaysWithinTheBudget) {
  std::string sentence = "email";
  for (int i = 0; i < 24; ++i) sentence += " bob about";
  vm::g_ParseSession = vm::ParseSession{};
  ASSERT_NE(vm::ParseCommandStr(vm::g_ParseSession, sentence.c_str()), nullptr);
  EXPECT_LE(vm::LastReadings().steps, vm::kMaxReadingSteps + 1);
  EXPECT_TRUE(vm::LastReadings().plainFound);
}

}  // namespace
