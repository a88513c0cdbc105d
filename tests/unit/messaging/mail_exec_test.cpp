// The mail executor against a client that records each call: what each mail
// command hands the client, the refusals before a call, and what a client that
// lacks an operation shows.
#include "messaging/mail_exec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "language/catalogue.h"
#include "language/string_table.h"
#include "language/vocabulary.h"
#include "messaging/contact_cache.h"
#include "support/log.h"
#include "support/text.h"

namespace {

using vm::ContactEntry;

// One record per client call. Fields are reused by operation: subject holds the e-mail for contact
// calls, and text holds the changed contact's name for an update.
struct Call {
  std::string op;
  std::vector<std::string> people;
  std::string subject, text;
  std::vector<std::string> files;
  std::string extra;  // a time, a phone, the contact changed
};

// Copies count strings. A count of 0 reads nothing, so a null list gives an empty vector.
std::vector<std::string> Texts(const char* const* list, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(list[i]);
  return out;
}

// The formatting takes year as an offset from 1900 and month as starting at 0. For example, year
// 109 and mon 2 print as 2009-03.
std::string Time(const vm::TimeFields& t) {
  char s[32];
  snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d", t.year + 1900, t.mon + 1, t.mday, t.hour, t.min);
  return s;
}

// Marks a null pointer as "(none)" so a test can tell it from an empty string.
const char* Or(const char* s) { return s != nullptr ? s : "(none)"; }

// Records every operation and returns answer. Setting answer to MAIL_NOT_SUPPORTED plays a client
// that lacks each operation.
class RecordingMail : public vm::CMailIntf {
 public:
  std::vector<Call> calls;
  int32_t answer = 1;

  int32_t SendEmail(const char* const* to, int count, const char* subject, const char* const* files, int fileCount,
                    const char* body) override {
    calls.push_back({"mail", Texts(to, count), Or(subject), Or(body), Texts(files, fileCount), ""});
    return answer;
  }
  int32_t AddAppointment(const char* subject, const vm::TimeFields& start, const char* const* who, int count) override {
    calls.push_back({"appointment", Texts(who, count), Or(subject), "", {}, Time(start)});
    return answer;
  }
  int32_t AddTask(const char* text, const vm::TimeFields* due) override {
    calls.push_back({"task", {}, "", Or(text), {}, due != nullptr ? Time(*due) : "(none)"});
    return answer;
  }
  int32_t AddContact(const char* name, const char* email, const char* business, const char*, const char*, const char*,
                     const char*) override {
    calls.push_back({"add contact", {Or(name)}, Or(email), "", {}, Or(business)});
    return answer;
  }
  int32_t UpdateContact(const ContactEntry& contact, const char* name, const char* email, const char* business,
                        const char*, const char*, const char*, const char*) override {
    calls.push_back({"update contact", {Or(name)}, Or(email), contact.displayName, {}, Or(business)});
    return answer;
  }
};

class MailExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vm::SetDebugLevel(1);
    // Covers the prompts, card labels and time words these tests use. The %s and %d placeholders
    // are filled by the code under test.
    const std::string lang = vmtest::WriteEnveloped(dir_, "lang.xml",
                                                    vmtest::LangText({{50003, "%s is not in your contacts"},
                                                                      {50005, "Choose a contact"},
                                                                      {50009, "When is the meeting?"},
                                                                      {50011, "When is it due?"},
                                                                      {50037, "Name"},
                                                                      {50038, "E-mail"},
                                                                      {50061, "Your mail program (%s) cannot do this"},
                                                                      {50077, "A note"},
                                                                      {50078, "Files"},
                                                                      {50051, "am"},
                                                                      {50052, "pm"},
                                                                      {50053, "at"},
                                                                      {50054, "on"},
                                                                      {50055, "the"},
                                                                      {50056, "today"},
                                                                      {50057, "tomorrow"},
                                                                      {50058, "Do you mean %d in the afternoon?"}}));
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
    vm::InitTimePars();
    auto mail = std::make_unique<RecordingMail>();
    mail_ = mail.get();
    // This name is what the "cannot do this" text shows in parentheses.
    mail_->SetMailerName("Test Mail");
    std::vector<ContactEntry> people;
    // Two of the three names contain "ann", so modifying "ann" needs a choice.
    for (const char* n : {"Ann Lee", "Anna Berg", "Bob Ray"}) {
      ContactEntry c = {};
      vm::SetContactField(c.displayName, sizeof c.displayName, n);
      people.push_back(c);
    }
    vm::CachedContacts() = std::make_shared<std::vector<ContactEntry>>(people);
    // The client and the global cache share one list.
    mail_->SetEntries(-1, vm::CachedContacts());
    // The executor reaches the client through this global. mail_ stays usable until TearDown
    // replaces it.
    vm::SetMailInterface(std::move(mail));
  }
  void TearDown() override { vm::SetMailInterface(nullptr); }

  // Runs command with arguments of the given types and texts.
  int32_t Run(int32_t cm, const std::vector<std::pair<int32_t, std::string>>& args) {
    vm::CommandDef command = {};
    command.CommandType = cm;
    // Each argument gets a type and bounded text, and binding i points at argument i.
    command.NumOfArgs = static_cast<int32_t>(args.size());
    vm::ParseSession parse = {};
    for (size_t i = 0; i < args.size(); ++i) {
      parse.args[i].type = args[i].first;
      vm::CopyBounded(parse.args[i].text, sizeof parse.args[i].text, args[i].second.c_str());
      parse.bindings[i] = &parse.args[i];
    }
    // Cleared before each run so no text or kind carries over from an earlier command.
    result_ = {};
    vm::CMailExec exec;
    return exec.Execute(command, tmpl_, parse, result_);
  }

  vmtest::ScopedTempDir dir_;
  vmtest::ScopedLog log_;
  vmtest::ScriptedUi ui_;
  vm::ProgramContacts contacts_;
  // For this fixture's life, name lookups go to contacts_ and the time is fixed at 2009-03-03
  // 14:07.
  vm::ScopedSeam<vm::ContactLookup> useContacts_{contacts_};
  vmtest::FixedClock clock_{2009, 3, 3, 14, 7};
  vm::ScopedSeam<vm::Clock> useClock_{clock_};
  RecordingMail* mail_ = nullptr;
  vm::CmdTemplate tmpl_ = {};
  vm::ExecResult result_ = {};
};

TEST_F(MailExecTest, MessagesTakeRecipientsSubjectFilesAndText) {
  const std::string file = dir_.File("report.pdf");
  vmtest::WriteFileBytes(file, "%PDF");
  const std::string eleven = "a1;a2;a3;a4;a5;a6;a7;a8;a9;a10;a11";
  const struct {
    const char* what;
    std::vector<std::pair<int32_t, std::string>> args;
    std::vector<std::string> to;
    std::string subject;
    std::vector<std::string> files;
  } cases[] = {
      {"three recipients",
       {{vm::ARG_EMAIL_ADDRESS, "john;mary, bob"}, {vm::ARG_TEXT, "lunch"}},
       {"john", "mary", "bob"},
       "lunch",
       {}},
      {"eleven recipients give ten",
       {{vm::ARG_CONTACT_PERSON, eleven}},
       {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"},
       "",
       {}},
      {"a text naming a file is attached",
       {{vm::ARG_EMAIL_ADDRESS, "ann@example.com"}, {vm::ARG_TEXT, file}},
       {"ann@example.com"},
       "Files",
       {file}},
      {"a file argument", {{vm::ARG_FILE, "C:\\notes.txt"}, {vm::ARG_TEXT, "notes"}}, {}, "notes", {"C:\\notes.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mail_->calls.clear();
    EXPECT_EQ(Run(vm::CM_EMAIL, c.args), 1);
    ASSERT_EQ(mail_->calls.size(), 1u);
    EXPECT_EQ(mail_->calls[0].people, c.to);
    EXPECT_EQ(mail_->calls[0].subject, c.subject);
    EXPECT_EQ(mail_->calls[0].files, c.files);
    // A successful message hides the bar.
    EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  }
  // The mail client with nothing in it.
  mail_->calls.clear();
  // Launching mail returns 0 and still calls SendEmail, here with no recipients.
  EXPECT_EQ(Run(vm::CM_LAUNCH_EMAIL, {}), 0);
  ASSERT_EQ(mail_->calls.size(), 1u);
  EXPECT_TRUE(mail_->calls[0].people.empty());
}

TEST_F(MailExecTest, MeetingsAndTasks) {
  // With the clock at 2009-03-03, "tomorrow at 5:00 pm" is 2009-03-04 17:00.
  EXPECT_EQ(Run(vm::CM_MEETING, {{vm::ARG_CONTACT_PERSON, "john, mary"}, {vm::ARG_TIME, "tomorrow at 5:00 pm"}}), 1);
  ASSERT_EQ(mail_->calls.size(), 1u);
  // Each person is followed by a space, which leaves one at the end of the subject.
  EXPECT_EQ(mail_->calls[0].subject, "Meeting with john mary ");
  EXPECT_EQ(mail_->calls[0].extra, "2009-03-04 17:00");

  EXPECT_EQ(Run(vm::CM_ADD_TASK, {{vm::ARG_TEXT, "call Ann"}, {vm::ARG_TIME, "tomorrow at 5:00 pm"}}), 1);
  EXPECT_EQ(mail_->calls.back().text, "call Ann");
  EXPECT_EQ(mail_->calls.back().extra, "2009-03-04 17:00");

  mail_->calls.clear();
  // An unreadable time stops the command with -1 and a question, and the client is never called.
  EXPECT_EQ(Run(vm::CM_MEETING, {{vm::ARG_TIME, "whenever it suits"}, {vm::ARG_TEXT, "plans"}}), -1);
  EXPECT_STREQ(result_.text, "When is the meeting?");
  EXPECT_EQ(Run(vm::CM_ADD_TASK, {{vm::ARG_TEXT, "x"}, {vm::ARG_TIME, "someday maybe"}}), -1);
  EXPECT_STREQ(result_.text, "When is it due?");
  EXPECT_TRUE(mail_->calls.empty());
}

TEST_F(MailExecTest, ContactsAddedChangedAndShown) {
  // The address comes as the address check leaves it, ended by ";", and is
  // stored as typed.
  EXPECT_EQ(Run(vm::CM_ADD_CONTACT,
                {{vm::ARG_FREE, "Carol King"}, {vm::ARG_EMAIL_ADDRESS, "carol@example.com;"}, {vm::ARG_PHONE, "555"}}),
            1);
  ASSERT_EQ(mail_->calls.size(), 1u);
  EXPECT_EQ(mail_->calls[0].people, std::vector<std::string>{"Carol King"});
  EXPECT_EQ(mail_->calls[0].subject, "carol@example.com");
  EXPECT_EQ(mail_->calls[0].extra, "555");

  // "ann" matches two contacts: the user picks the second.
  ui_.selections = {1};
  // Ann Lee and Anna Berg both match, in list order, and selection 1 picks Anna Berg.
  EXPECT_EQ(Run(vm::CM_MODIFY_CONTACT, {{vm::ARG_FREE, "ann"}, {vm::ARG_EMAIL_ADDRESS, "anna@example.com;"}}), 1);
  EXPECT_EQ(mail_->calls.back().op, "update contact");
  EXPECT_EQ(mail_->calls.back().subject, "anna@example.com");
  EXPECT_EQ(mail_->calls.back().text, "Anna Berg");
  EXPECT_EQ(mail_->calls.back().people, std::vector<std::string>{"(none)"}) << "the name typed to find it is not set";
  EXPECT_EQ(ui_.questions.back(), "Choose a contact");
  mail_->calls.clear();
  // An unknown name returns 0 with string 50003 filled in, and the client is not called.
  EXPECT_EQ(Run(vm::CM_MODIFY_CONTACT, {{vm::ARG_FREE, "zed"}}), 0);
  EXPECT_STREQ(result_.text, "zed is not in your contacts");
  EXPECT_TRUE(mail_->calls.empty());

  // Every contact matching "ann" is listed in a text window, and Bob Ray is not.
  EXPECT_EQ(Run(vm::CM_GETEMAIL, {{vm::ARG_CONTACT_PERSON, "ann"}}), 1);
  EXPECT_EQ(result_.kind, vm::RES_TEXT_WINDOW);
  EXPECT_NE(strstr(result_.text, "Name = Ann Lee"), nullptr);
  EXPECT_NE(strstr(result_.text, "Name = Anna Berg"), nullptr);
  EXPECT_EQ(strstr(result_.text, "Bob"), nullptr);
  // "what is bob's phone number": the possessive finds the contact.
  EXPECT_EQ(Run(vm::CM_GETPHONE, {{vm::ARG_CONTACT_PERSON, "bob's"}}), 1);
  EXPECT_NE(strstr(result_.text, "Name = Bob"), nullptr);
}

TEST_F(MailExecTest, AClientWithoutTheOperationSaysSo) {
  // When the client answers MAIL_NOT_SUPPORTED, each command turns it into a result line naming
  // the mailer.
  mail_->answer = vm::MAIL_NOT_SUPPORTED;
  const struct {
    int32_t cm;
    std::vector<std::pair<int32_t, std::string>> args;
  } cases[] = {
      {vm::CM_EMAIL, {{vm::ARG_EMAIL_ADDRESS, "ann@example.com"}}},
      {vm::CM_MEETING, {{vm::ARG_TEXT, "plans"}}},
      {vm::CM_ADD_TASK, {{vm::ARG_TEXT, "x"}}},
      {vm::CM_ADD_CONTACT, {{vm::ARG_FREE, "Carol King"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cm);
    EXPECT_EQ(Run(c.cm, c.args), vm::MAIL_NOT_SUPPORTED);
    EXPECT_EQ(result_.kind, vm::RES_RESULT_LINE);
    EXPECT_STREQ(result_.text, "Your mail program (Test Mail) cannot do this");
  }
  // The phone lookup comes from the contacts, so the client's answer does not change it.
  EXPECT_EQ(Run(vm::CM_GETPHONE, {{vm::ARG_CONTACT_PERSON, "bob"}}), 1);
  EXPECT_EQ(result_.kind, vm::RES_TEXT_WINDOW);

  // No client lists the meetings of a day: even one that can do everything
  // else says so, rather than closing the bar as if it had.
  mail_->answer = 1;
  mail_->calls.clear();
  // The date listing reports MAIL_NOT_SUPPORTED and calls nothing, even though answer is 1.
  EXPECT_EQ(Run(vm::CM_GET_MEETING_BY_DATE, {{vm::ARG_TIME, "friday"}}), vm::MAIL_NOT_SUPPORTED);
  EXPECT_STREQ(result_.text, "Your mail program (Test Mail) cannot do this");
  EXPECT_TRUE(mail_->calls.empty());
}

TEST_F(MailExecTest, SplittingRecipients) {
  char parts[10][vm::kSplitPartSize];
  // Input holding only separators and spaces yields no parts. Spaces inside a name are kept.
  EXPECT_EQ(vm::SplitRecipients(" ; ,, ", parts, 10), 0);
  ASSERT_EQ(vm::SplitRecipients("john smith; mary,bob", parts, 10), 3);
  EXPECT_STREQ(parts[0], "john smith");
  EXPECT_STREQ(parts[2], "bob");
}

}  // namespace
