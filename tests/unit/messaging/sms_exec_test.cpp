// Text messages: the shipped carrier list, phone numbers from the sentence or a
// contact, the carrier learnt from the lookup (played by the clock: the agent's
// answer appears after the first second), from the phone list or from the user,
// the message handed to the mail interface, and changing a number's carrier.
#include "messaging/sms_exec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/agent_request_fixture.h"
#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/recording_shell.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "language/catalogue.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "language/vocabulary.h"
#include "messaging/contact_cache.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/text.h"

namespace {

struct Sent {
  // One record per send: only the first recipient, and empty text for a null subject or body.
  std::string to, subject, text;
};

// A mail interface that accepts every send and returns 1, keeping what it was given.
class TextingMail : public vm::CMailIntf {
 public:
  std::vector<Sent> sent;
  int32_t SendEmail(const char* const* to, int count, const char* subject, const char* const*, int,
                    const char* body) override {
    sent.push_back({count > 0 ? to[0] : "", subject != nullptr ? subject : "", body != nullptr ? body : ""});
    return 1;
  }
};

class SmsTest : public vmtest::AgentRequestTest {
 protected:
  void SetUp() override {
    vm::SetDebugLevel(1);
    // Strings 50071 to 50074 give the lookup host, path, query format and parse mode that appear
    // in the task file. 50075 builds the subject from the user's own number.
    const std::string lang = vmtest::WriteEnveloped(dir_, "lang.xml",
                                                    vmtest::LangText({{50005, "Choose a contact"},
                                                                      {50012, "Could not run: %s"},
                                                                      {50061, "Your mail program (%s) cannot do this"},
                                                                      {50062, "Sorry"},
                                                                      {50066, "No contact matches %s"},
                                                                      {50068, "%s is not a valid phone number"},
                                                                      {50069, "Choose the carrier"},
                                                                      {50070, "Nothing sent"},
                                                                      {50071, "lookup.example.com"},
                                                                      {50072, "/lookup"},
                                                                      {50073, "npa=%3&nxx=%3&line=%4"},
                                                                      {50074, "PARSE_RES_GET"},
                                                                      {50075, "SMS from %s"},
                                                                      {50076, "Please enter your mobile number"},
                                                                      {50080, "Choose a number"}}));
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
    vm::CreateOneDir((common_.path() + "\\Velmarin").c_str());
    // The carrier list copied from the shipped data, so most tests run against the real list.
    vmtest::WriteFileBytes(Data("CarrierList.txt"),
                           vmtest::ReadFileBytes(vmtest::FixturePath("../../data/plain/CarrierList.txt")));
    vm::DefaultSettings(vm::g_Settings);
    // The user's own number, which appears in each subject as "SMS from 5550001111".
    vm::CopyBounded(vm::g_Settings.Mobile, sizeof vm::g_Settings.Mobile, "5550001111");
    auto mail = std::make_unique<TextingMail>();
    // A raw pointer is kept so tests can read the sends after ownership passes to
    // SetMailInterface. TearDown clears the interface so it does not outlive the test.
    mail_ = mail.get();
    vm::SetMailInterface(std::move(mail));
    // Init loads the carrier list. Every test here assumes it returned 1.
    ASSERT_EQ(sms_.Init(), 1);
  }
  void TearDown() override { vm::SetMailInterface(nullptr); }

  std::string Data(const std::string& name) const { return common_.path() + "\\Velmarin\\" + name; }
  std::string User(const std::string& name) const { return log_.folder() + "\\" + name; }
  void LookupAnswers(const std::string& lines) {
    // The answer file is written at the clock's next wait, so the lookup finds it only after the
    // first wait. Each call arms one such write.
    clock_.onNextWait = [this, lines] { vmtest::WriteFileBytes(User("Carrier.txt"), lines); };
  }
  // Binds the arguments in order to a fresh parse whose sentence is "the sentence", which some
  // error texts quote. The bindings point into parse_'s own arguments.
  int32_t Run(int32_t cm, const std::vector<std::pair<int32_t, std::string>>& args) {
    vm::CommandDef command = {};
    command.CommandType = cm;
    command.NumOfArgs = static_cast<int32_t>(args.size());
    parse_ = {};
    vm::CopyBounded(parse_.text, sizeof parse_.text, "the sentence");
    for (size_t i = 0; i < args.size(); ++i) {
      parse_.args[i].type = args[i].first;
      vm::CopyBounded(parse_.args[i].text, sizeof parse_.args[i].text, args[i].second.c_str());
      parse_.bindings[i] = &parse_.args[i];
    }
    result_ = {};
    return sms_.Execute(command, tmpl_, parse_, result_);
  }

  vmtest::ScopedTempDir dir_;
  vmtest::ScopedLog log_;
  vmtest::ScriptedUi ui_;
  vm::ProgramContacts contacts_;
  // Routes contact lookups to contacts_ while the fixture lives.
  vm::ScopedSeam<vm::ContactLookup> useContacts_{contacts_};
  vm::CSmsExec sms_;
  TextingMail* mail_ = nullptr;
  vm::CmdTemplate tmpl_ = {};
  vm::ParseSession parse_ = {};
  vm::ExecResult result_ = {};
};

TEST_F(SmsTest, TheShippedCarrierList) {
  // The digit count comes from the list's first line, the "10" seen in the lists written below.
  // Carrier names match regardless of case, as "t-mobile" shows, and an unknown name returns -1.
  EXPECT_EQ(sms_.phoneDigits, 10);
  ASSERT_GE(sms_.carriers.size(), 5u);
  vm::Carrier c;
  ASSERT_EQ(sms_.GetCarrierByName("Metro by T-Mobile", c), 1);
  EXPECT_STREQ(c.suffix, "@mymetropcs.com");
  ASSERT_EQ(sms_.GetCarrierByName("t-mobile", c), 1);
  EXPECT_STREQ(c.suffix, "@tmomail.net");
  EXPECT_EQ(sms_.GetCarrierByName("Nobody Telecom", c), -1);
  for (const vm::Carrier& each : sms_.carriers) {
    EXPECT_EQ(each.suffix[0], '@') << each.name;
    EXPECT_GT(each.maxLength, 0) << each.name;
  }
  // The %3, %3 and %4 take consecutive digits: 555, then 123, then 4567.
  EXPECT_EQ(sms_.FormatCarrierQuery("5551234567"), "npa=555&nxx=123&line=4567");
}

TEST_F(SmsTest, PhoneNumbers) {
  std::string digits;
  // Non-digits are dropped and exactly ten digits are required. "555-1234" leaves seven and fails,
  // with the error quoting "5551234". The sentence with words fails even though it holds ten
  // digits.
  EXPECT_EQ(sms_.GetSmsPhone("(555) 123-4567", vm::ARG_PHONE, digits, result_), 1);
  EXPECT_EQ(digits, "5551234567");
  EXPECT_EQ(sms_.GetSmsPhone("555-1234", vm::ARG_PHONE, digits, result_), -1);
  EXPECT_STREQ(result_.text, "5551234 is not a valid phone number");
  EXPECT_EQ(sms_.GetSmsPhone("call 555 123 4567", vm::ARG_PHONE, digits, result_), -1);

  vm::ContactEntry ann = {};
  vm::SetContactField(ann.displayName, sizeof ann.displayName, "Ann Lee");
  vm::SetContactField(ann.mobilePhone, sizeof ann.mobilePhone, "+1 (555) 987-6543");
  vm::ContactEntry bob = {};
  vm::SetContactField(bob.displayName, sizeof bob.displayName, "Bob Ray");
  vm::SetContactField(bob.mobilePhone, sizeof bob.mobilePhone, "555.222.3333");
  // The same contact list is cached and given to the mail interface, which is where the contact
  // lookup finds Ann and Bob.
  vm::CachedContacts() = std::make_shared<std::vector<vm::ContactEntry>>(std::vector<vm::ContactEntry>{ann, bob});
  mail_->SetEntries(-1, vm::CachedContacts());
  EXPECT_EQ(sms_.GetSmsPhone("bob", vm::ARG_CONTACT_PERSON, digits, result_), 1);
  EXPECT_EQ(digits, "5552223333");
  // The leading 1 is kept, so "+1 (555) 987-6543" gives eleven digits and is rejected.
  EXPECT_EQ(sms_.GetSmsPhone("ann", vm::ARG_CONTACT_PERSON, digits, result_), -1);  // eleven digits
  EXPECT_STREQ(result_.text, "15559876543 is not a valid phone number");
  EXPECT_EQ(sms_.GetSmsPhone("zed", vm::ARG_CONTACT_PERSON, digits, result_), -1);
  EXPECT_STREQ(result_.text, "No contact matches zed");
}

TEST_F(SmsTest, TheCarrierIsLearntOnceThenRemembered) {
  LookupAnswers("Carrier=Verizon\n");
  EXPECT_EQ(Run(vm::CM_SMS, {{vm::ARG_PHONE, "555-123-4567"}, {vm::ARG_TEXT, "running late"}}), 1);
  ASSERT_EQ(mail_->sent.size(), 1u);
  EXPECT_EQ(mail_->sent[0].to, "5551234567@vtext.com");
  EXPECT_EQ(mail_->sent[0].subject, "SMS from 5550001111");
  EXPECT_EQ(mail_->sent[0].text, "running late");
  EXPECT_EQ(result_.kind, vm::RES_HIDE_BAR);
  EXPECT_EQ(shell_.requests.size(), 1u);  // the lookup
  const std::string task = vmtest::ReadFileBytes(User("Args.txt"));
  // The task file carries the parse mode, host, path and formatted query on consecutive lines.
  EXPECT_NE(task.find("\nPARSE_RES_GET\nlookup.example.com\n/lookup\nnpa=555&nxx=123&line=4567\n"), std::string::npos);
  EXPECT_EQ(vmtest::ReadFileBytes(User("SmsPhoneList.txt")), "5551234567;Verizon\r\n");

  // The second message to the number asks nobody.
  EXPECT_EQ(Run(vm::CM_SMS, {{vm::ARG_PHONE, "5551234567"}, {vm::ARG_TEXT, "here now"}}), 1);
  EXPECT_EQ(shell_.requests.size(), 1u);
  EXPECT_EQ(mail_->sent.back().to, "5551234567@vtext.com");
}

TEST_F(SmsTest, AFailedLookupOffersTheCarrierList) {
  // Any answer without a carrier offers the full list under "Choose the carrier". The chosen
  // carrier is used and saved like a looked-up one.
  LookupAnswers("Error=404\n");
  ui_.selections = {3};  // the fourth carrier of the list
  EXPECT_EQ(Run(vm::CM_SMS, {{vm::ARG_PHONE, "5552223333"}, {vm::ARG_TEXT, "hi"}}), 1);
  EXPECT_EQ(ui_.questions.back(), "Choose the carrier");
  EXPECT_EQ(ui_.lists.back().size(), sms_.carriers.size());
  const vm::Carrier& chosen = sms_.carriers[3];
  EXPECT_EQ(mail_->sent.back().to, std::string("5552223333") + chosen.suffix);
  EXPECT_EQ(vmtest::ReadFileBytes(User("SmsPhoneList.txt")), std::string("5552223333;") + chosen.name + "\r\n");

  // Nothing chosen: nothing sent.
  LookupAnswers("Error=404\n");
  const size_t before = mail_->sent.size();
  // The single scripted selection was used above, so nothing is chosen. The run returns 0 and
  // nothing is sent.
  EXPECT_EQ(Run(vm::CM_SMS, {{vm::ARG_PHONE, "5554445555"}, {vm::ARG_TEXT, "hi"}}), 0);
  EXPECT_STREQ(result_.text, "Nothing sent");
  EXPECT_EQ(mail_->sent.size(), before);
}

TEST_F(SmsTest, LongTextsAreCutToTheGateway) {
  // Each carrier line is name;maximum length;suffix. A "#" line does not stop the list from
  // loading.
  vmtest::WriteFileBytes(Data("CarrierList.txt"), "10\n# a gateway of short texts\nSmall;20;@small.example\n");
  ASSERT_EQ(sms_.LoadCarrierList(), 1);
  // Presetting the number's carrier avoids a lookup.
  vmtest::WriteFileBytes(User("SmsPhoneList.txt"), "5551234567;Small\r\n");
  for (size_t length : {20u, 21u}) {
    Run(vm::CM_SMS, {{vm::ARG_PHONE, "5551234567"}, {vm::ARG_TEXT, std::string(length, 'y')}});
    ASSERT_FALSE(mail_->sent.empty());
    EXPECT_EQ(mail_->sent.back().to, "5551234567@small.example");
    // With a limit of 20, a 20-character text goes whole, while a 21-character text is cut to 19.
    EXPECT_EQ(mail_->sent.back().text, std::string(length == 20 ? 20 : 19, 'y')) << length;
  }
}

TEST_F(SmsTest, OwnNumberAndClientFirst) {
  vm::g_Settings.Mobile[0] = '\0';
  // With no own number, the user is told, the settings window is opened once and the run returns 0
  // without sending.
  EXPECT_EQ(Run(vm::CM_SMS, {{vm::ARG_PHONE, "5551234567"}, {vm::ARG_TEXT, "hi"}}), 0);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"Please enter your mobile number"});
  EXPECT_EQ(ui_.settingsWindows, 1);
  EXPECT_STREQ(result_.text, "Please enter your mobile number");
  EXPECT_TRUE(mail_->sent.empty());

  // A client that cannot send says so.
  vm::CopyBounded(vm::g_Settings.Mobile, sizeof vm::g_Settings.Mobile, "5550001111");
  // A plain interface that does not override SendEmail makes the run return MAIL_NOT_SUPPORTED,
  // with the mailer's name in the text.
  auto plain = std::make_unique<vm::CMailIntf>();
  plain->SetMailerName("Plain Mail");
  vm::SetMailInterface(std::move(plain));
  // Cleared because it no longer names the interface in use.
  mail_ = nullptr;
  vmtest::WriteFileBytes(User("SmsPhoneList.txt"), "5551234567;Verizon\r\n");
  EXPECT_EQ(Run(vm::CM_SMS, {{vm::ARG_PHONE, "5551234567"}, {vm::ARG_TEXT, "hi"}}), vm::MAIL_NOT_SUPPORTED);
  EXPECT_STREQ(result_.text, "Your mail program (Plain Mail) cannot do this");
}

TEST_F(SmsTest, ChangingANumbersCarrier) {
  vmtest::WriteFileBytes(User("SmsPhoneList.txt"), "5551234567;Verizon\r\n5552223333;T-Mobile\r\n");
  ui_.selections = {2};
  // The spaced number is matched by its digits. Only that line's carrier is replaced, the order of
  // lines is kept and no temporary list is left behind.
  EXPECT_EQ(Run(vm::CM_SMS_CARRIER, {{vm::ARG_PHONE, "555 222 3333"}}), 1);
  EXPECT_EQ(vmtest::ReadFileBytes(User("SmsPhoneList.txt")),
            std::string("5551234567;Verizon\r\n5552223333;") + sms_.carriers[2].name + "\r\n");
  EXPECT_FALSE(vm::PathExists(User("TempSmsPhoneList.txt").c_str()));

  // Picked from the list.
  ui_.selections = {0, 0};
  // Without a number, the first selection picks the number under "Choose a number" and the second
  // picks the carrier, here the first of each.
  EXPECT_EQ(Run(vm::CM_SMS_CARRIER, {}), 1);
  EXPECT_EQ(ui_.questions[ui_.questions.size() - 2], "Choose a number");
  EXPECT_EQ(
      vmtest::ReadFileBytes(User("SmsPhoneList.txt")).rfind(std::string("5551234567;") + sms_.carriers[0].name, 0), 0u);

  // A number not in the list changes nothing.
  const std::string before = vmtest::ReadFileBytes(User("SmsPhoneList.txt"));
  ui_.selections = {1};
  // A number missing from the list still returns 1 but leaves the file byte for byte as it was.
  EXPECT_EQ(Run(vm::CM_SMS_CARRIER, {{vm::ARG_PHONE, "5559990000"}}), 1);
  EXPECT_EQ(vmtest::ReadFileBytes(User("SmsPhoneList.txt")), before);

  // Nothing chosen.
  EXPECT_EQ(Run(vm::CM_SMS_CARRIER, {{vm::ARG_PHONE, "5559990000"}}), 0);
  EXPECT_STREQ(result_.text, "Could not run: the sentence");
}

TEST_F(SmsTest, ABrokenCarrierListLoadsNothing) {
  vmtest::WriteFileBytes(Data("CarrierList.txt"), "10\nGood;160;@good.example\nBroken;160\n");
  vm::CSmsExec sms;
  EXPECT_EQ(sms.LoadCarrierList(), 0);
  EXPECT_TRUE(sms.carriers.empty());
  EXPECT_TRUE(log_.Contains("error in " + Data("CarrierList.txt") + " line 3"));
  vm::DeleteFileUtf8(Data("CarrierList.txt").c_str());
  EXPECT_EQ(sms.LoadCarrierList(), -1);
  EXPECT_EQ(sms.Init(), -1);
}

}  // namespace
