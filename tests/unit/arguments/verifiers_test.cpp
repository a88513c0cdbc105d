/*
 * Checks the argument verifiers and their helpers. ArgVerifyFactory hands out one shared verifier
 * per class for each argument type. Verify(type, value, result) checks an ArgValue and may rewrite
 * its text, returning 1 or a count to accept, 0 to refuse, and -1 for an unknown language. Contact
 * lookups go through a FakeContacts installed as the ContactLookup seam, and choices among several
 * matches go through a ScriptedUi. The recent-document list is read through a RecentFileReader
 * seam. A refusal may leave a message, formatted from the string table loaded in SetUp, in the
 * ExecResult text with kind RES_RESULT_LINE.
 */
#include "arguments/verifiers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "arguments/contacts.h"
#include "arguments/split_list.h"
#include "common/envelope_fixture.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "language/recent_file.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "language/vocabulary.h"
#include "support/log.h"
#include "support/seam.h"
#include "support/tagged_line.h"
#include "support/text.h"

namespace {

// The strings the verifiers use. 60012 is left out: the office words end there,
// so "bureau" (60013) is no office word.
const char kLangPlain[] =
    "<Lang>\n"
    "<NumOfEntries>11</>\n"
    "<Entry>\n<Name>NotInContacts</>\n<Id>50003</>\n<Str>No contact named %s</>\n</Entry>\n"
    "<Entry>\n<Name>SeveralMatch</>\n<Id>50004</>\n<Str>%d contacts match %s</>\n</Entry>\n"
    "<Entry>\n<Name>ChooseTitle</>\n<Id>50005</>\n<Str>Choose a contact</>\n</Entry>\n"
    "<Entry>\n<Name>UnknownLang</>\n<Id>50006</>\n<Str>Unknown language %s</>\n</Entry>\n"
    "<Entry>\n<Name>NoMatch</>\n<Id>50066</>\n<Str>Nobody matches %s</>\n</Entry>\n"
    "<Entry>\n<Name>Office1</>\n<Id>60010</>\n<Str>office</>\n</Entry>\n"
    "<Entry>\n<Name>Office2</>\n<Id>60011</>\n<Str>work</>\n</Entry>\n"
    "<Entry>\n<Name>Office4</>\n<Id>60013</>\n<Str>bureau</>\n</Entry>\n"
    "<Entry>\n<Name>Home1</>\n<Id>60020</>\n<Str>home</>\n</Entry>\n"
    "<Entry>\n<Name>LastFile1</>\n<Id>60030</>\n<Str>last file</>\n</Entry>\n"
    "<Entry>\n<Name>LastFile2</>\n<Id>60031</>\n<Str>recent file</>\n</Entry>\n"
    "</Lang>\n";

// Fills only the three fields the verifiers read; every other field stays zero.
vm::ContactEntry Contact(const char* name, const char* email, const char* mobile) {
  vm::ContactEntry c{};
  vm::CopyBounded(c.displayName, sizeof c.displayName, name);
  vm::CopyBounded(c.email, sizeof c.email, email);
  vm::CopyBounded(c.mobilePhone, sizeof c.mobilePhone, mobile);
  return c;
}

// The contact list as the mail interface searches it: display names containing
// the typed name, in list order.
class FakeContacts : public vm::ContactLookup {
 public:
  // Installs itself as the ContactLookup seam for as long as it lives, so declaring one in a test
  // is enough for the verifiers to search its entries.
  FakeContacts() : use_(*this) {}
  // Records every name asked. It returns -1 when noList is set, checked before the empty test, so
  // even an empty name gets -1. Otherwise an empty name gives 0, and any other name gives up to
  // capacity entries whose display name contains it, ignoring case, in list order.
  int EntriesGetEntryByName(const char* name, const vm::ContactEntry** out, int capacity) override {
    asked.push_back(name);
    if (noList) return -1;
    int n = 0;
    if (name[0] == '\0') return 0;
    for (const vm::ContactEntry& e : entries) {
      if (n == capacity) break;
      if (vm::FindNoCase(e.displayName, name) != nullptr) out[n++] = &e;
    }
    return n;
  }
  // Bob gives a single match and "jo" gives two. John has no mobile, Carol's mobile is not a
  // number and Nomail has no address, and each of these drives a refusal case.
  std::vector<vm::ContactEntry> entries{
      Contact("Bob Smith", "bob@example.com", "555-0100"),
      Contact("John Doe", "john@example.com", ""),
      Contact("Joan Baez", "joan@example.com", "+1 (555) 0101"),
      Contact("Carol King", "carol@example.com", "none"),
      Contact("Nomail Person", "", "555"),
  };
  bool noList = false;
  std::vector<std::string> asked;

 private:
  vm::ScopedSeam<vm::ContactLookup> use_;
};

// filled marks a typed value as opposed to a predicted one; clip, when given, supplies clipboard
// data that some verifiers read when the text is empty.
vm::ArgValue Value(int32_t type, const char* text, bool filled = true, vm::ClipData* clip = nullptr) {
  vm::ArgValue v{};
  v.type = type;
  v.filled = filled ? 1 : 0;
  vm::CopyBounded(v.text, sizeof v.text, text);
  v.clip = clip;
  return v;
}

class VerifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = vmtest::WriteEnveloped(dir_, "lang.xml", kLangPlain);
    ASSERT_EQ(vm::LoadStrings(path.c_str()), 1);
  }

  // Verifies v as its own type with the factory's verifier.
  int Verify(vm::ArgValue& v) {
    // A type without a verifier gets null from the factory; -99 then fails the case plainly
    // instead of crashing on a null call.
    vm::CBaseArg* verifier = vm::ArgVerifyFactory(v.type);
    EXPECT_NE(verifier, nullptr);
    if (verifier == nullptr) return -99;
    // The value's own type is passed as the type to verify it as.
    return verifier->Verify(v.type, v, result_);
  }

  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
  vm::ExecResult result_{};
};

// ---- IsUrl, IsPhoneNumber, SplitList ----

TEST(IsUrlTest, Cases) {
  // A text is a URL if it contains "://" anywhere, or contains one of the suffixes it looks for,
  // compared with case. It is also a URL if the whole text is a dotted IPv4 address in octal, hex
  // or short form, other than all zeros or all ones. An "@" without "://" makes it an address and
  // gives 0. In short form the last part fills the remaining bytes: in 1.2.65535 it fills two
  // bytes, so 65536 fails; 1.0xffffff fills three bytes, while 255.0xffffff is all ones.
  struct {
    const char* text;
    int expected;
  } const cases[] = {
      {"http://example", 1},
      {"see ftp://files here", 1},  // "://" anywhere
      {"ann@example.com", 0},       // an e-mail address, suffix or not
      {"x://a@b", 1},               // "://" wins over "@"
      {"192.168.0.1", 1},
      {"255.255.255.255", 0},  // all ones: no valid address, and no suffix
      {"0.0.0.0", 0},
      {"notes.txt", 0},
      {"my.cooking", 1},  // ".co" inside a longer word
      {"example.com", 1},
      {"www.example.info", 1},
      {"example.COM", 0},  // suffixes are compared with case
      {"1.2.3", 1},        // the last part fills the remaining bytes
      {"1.2.65535", 1},
      {"1.2.65536", 0},
      {"10.1", 1},
      {"3.14", 1},
      {"1.0xffffff", 1},
      {"255.0xffffff", 0},  // all ones again, written otherwise
      {"0x7f.0.0.1", 1},
      {"0177.0.0.1", 1},  // octal
      {"08.1.1.1", 0},    // no octal digit 8
      {"0x.1.1.1", 0},
      {"1.2.3.256", 0},
      {"256.1.1.1", 0},
      {"1.2.3.4.5", 0},
      {"1..2", 0},
      {"1.2.", 0},
      {".1.2", 0},
      {"1.2.3.4 ", 0},  // the whole text must be the address
      {"99999999999999999999.1", 0},
      {"hello", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(vm::IsUrl(c.text), c.expected) << "\"" << c.text << "\"";
  EXPECT_EQ(vm::IsUrl(nullptr), 0);
}

TEST(IsPhoneNumberTest, Cases) {
  // As the cases show, digits, blanks and ( ) + - . pass, while letters, a slash, a newline or
  // empty text fail.
  struct {
    const char* text;
    int expected;
  } const cases[] = {
      {"(555) 123-4567", 1}, {"+1 555.123.4567", 1}, {"5", 1}, {"", 0}, {"555-CALL", 0}, {"12/34", 0}, {"555\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(vm::IsPhoneNumber(c.text), c.expected) << "\"" << c.text << "\"";
  EXPECT_EQ(vm::IsPhoneNumber(nullptr), 0);
}

TEST(SplitListTest, Cases) {
  // Cuts the buffer in place at ";" and ",", skipping empty pieces and trimming blanks and tabs
  // around each one. The last of the ten slots keeps the rest of the list as it stands, inner
  // separators and blanks included, with only the trailing separators and blanks trimmed.
  struct {
    const char* text;
    std::vector<std::string> pieces;
  } const cases[] = {
      {"a;b,c", {"a", "b", "c"}},
      {";;a,,;b;", {"a", "b"}},
      {"ann@example.com, Bob Smith ;\tcarol", {"ann@example.com", "Bob Smith", "carol"}},
      {" ; , ", {}},
      {"", {}},
      {"single", {"single"}},
      {"1;2;3;4;5;6;7;8;9;10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      // More than ten: the tenth place keeps the rest of the list.
      {"1;2;3;4;5;6;7;8;9;10;11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10;11"}},
      {"1,2,3,4,5,6,7,8,9, 10 , 11,12 ;, ", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10 , 11,12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string buffer = c.text;
    // Slots past the count stay null, so only the first n are compared.
    char* pieces[vm::kMaxListPieces] = {};
    int n = vm::SplitList(buffer.data(), pieces);
    ASSERT_EQ(n, static_cast<int>(c.pieces.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(pieces[i], c.pieces[i]);
      // cut in place
      EXPECT_GE(pieces[i], buffer.data());
      EXPECT_LT(pieces[i], buffer.data() + buffer.size() + 1);
    }
  }
}

// ---- Factory ----

TEST_F(VerifierTest, FactoryMapsEachTypeToItsClassOnce) {
  // Asking twice returns the same object, and typeid of the dereferenced pointer checks the
  // dynamic class, not the declared one.
  struct {
    int32_t type;
    const std::type_info& cls;
  } const cases[] = {
      {vm::ARG_FREE, typeid(vm::CBaseArg)},
      {vm::ARG_SUBJECT, typeid(vm::CBaseArg)},
      {vm::ARG_USER_CMD, typeid(vm::CBaseArg)},
      {vm::ARG_TEXT, typeid(vm::CTextArg)},
      {vm::ARG_LOCATION, typeid(vm::CLocationArg)},
      {vm::ARG_SOURCE, typeid(vm::CLocationArg)},
      {vm::ARG_DEST, typeid(vm::CLocationArg)},
      {vm::ARG_MY_ADDRESS, typeid(vm::CLocationArg)},
      {vm::ARG_EMAIL_ADDRESS, typeid(vm::CContactArg)},
      {vm::ARG_PHONE, typeid(vm::CContactArg)},
      {vm::ARG_CONTACT_PERSON, typeid(vm::CContactArg)},
      {vm::ARG_FILE, typeid(vm::CFileArg)},
      {vm::ARG_IMAGE, typeid(vm::CFileArg)},
      {vm::ARG_URL, typeid(vm::CUrlArg)},
      {vm::ARG_TIME, typeid(vm::CTimeArg)},
      {vm::ARG_CALC_INPUT, typeid(vm::CCalcArg)},
      {vm::ARG_LANG_SOURCE, typeid(vm::CLangArg)},
      {vm::ARG_LANG_DEST, typeid(vm::CLangArg)},
  };
  for (const auto& c : cases) {
    vm::CBaseArg* first = vm::ArgVerifyFactory(c.type);
    ASSERT_NE(first, nullptr) << c.type;
    EXPECT_EQ(typeid(*first), c.cls) << c.type;
    EXPECT_EQ(vm::ArgVerifyFactory(c.type), first) << c.type;
  }
  // Types of one class share its instance.
  EXPECT_EQ(vm::ArgVerifyFactory(vm::ARG_PHONE), vm::ArgVerifyFactory(vm::ARG_EMAIL_ADDRESS));
  EXPECT_EQ(vm::ArgVerifyFactory(vm::ARG_DEST), vm::ArgVerifyFactory(vm::ARG_LOCATION));
  EXPECT_TRUE(log_.Lines().empty());
}

// ARG_NONE, an unused type number and a negative one all return null, and each call logs one line
// naming the type it got.
TEST_F(VerifierTest, FactoryLogsTypesWithoutVerifier) {
  EXPECT_EQ(vm::ArgVerifyFactory(vm::ARG_NONE), nullptr);
  EXPECT_EQ(vm::ArgVerifyFactory(19), nullptr);
  EXPECT_EQ(vm::ArgVerifyFactory(-1), nullptr);
  std::vector<std::string> expected = {
      "ArgVerifyFactory: No supported exec for arg 0\n",
      "ArgVerifyFactory: No supported exec for arg 19\n",
      "ArgVerifyFactory: No supported exec for arg -1\n",
  };
  EXPECT_EQ(log_.Lines(), expected);
}

// After the release the factory builds a new instance, and that instance works. The pointer from
// before the release is not touched again.
TEST_F(VerifierTest, ReleasedVerifiersAreCreatedAgainOnDemand) {
  ASSERT_NE(vm::ArgVerifyFactory(vm::ARG_URL), nullptr);
  vm::ReleaseArgVerifiers();
  vm::CBaseArg* again = vm::ArgVerifyFactory(vm::ARG_URL);
  ASSERT_NE(again, nullptr);
  vm::ArgValue v = Value(vm::ARG_URL, "example.org");
  EXPECT_EQ(again->Verify(vm::ARG_URL, v, result_), 1);
}

// ---- CTextArg, CUrlArg, CTimeArg, CLangArg ----

TEST_F(VerifierTest, TextMustLookLikeABodyOfTextUnlessTyped) {
  // A predicted value passes only with 40 or more bytes or a line break, so 39 bytes fails. An
  // empty value passes on 45 bytes of clipboard text, and a typed word passes whatever its length.
  // No case leaves a message.
  vm::ClipData clip;
  vm::CopyBounded(clip.inlineArea, sizeof clip.inlineArea, std::string(45, 'c').c_str());
  struct {
    std::string text;
    bool filled;
    vm::ClipData* clip;
    int expected;
  } const cases[] = {
      {"word", true, nullptr, 1},                 // typed
      {std::string(39, 'x'), false, nullptr, 0},  // predicted, one short line
      {std::string(40, 'x'), false, nullptr, 1},
      {"two\nlines", false, nullptr, 1},
      {"", false, nullptr, 0},  // no value
      {"", false, &clip, 1},    // the clipboard's text counts
  };
  for (const auto& c : cases) {
    vm::ArgValue v = Value(vm::ARG_TEXT, c.text.c_str(), c.filled, c.clip);
    EXPECT_EQ(Verify(v), c.expected) << c.text.size() << " bytes";
    EXPECT_EQ(result_.kind, 0);
  }
}

// URL and time both check the value's text. URL also accepts an empty text when the clipboard
// holds one, but time with empty text and no clipboard is refused.
TEST_F(VerifierTest, UrlAndTimeVerifyTheValueText) {
  vm::ClipData clip;
  vm::CopyBounded(clip.inlineArea, sizeof clip.inlineArea, "http://example");
  struct {
    int32_t type;
    const char* text;
    vm::ClipData* clip;
    int expected;
  } const cases[] = {
      {vm::ARG_URL, "example.org", nullptr, 1},
      {vm::ARG_URL, "notes.txt", nullptr, 0},
      {vm::ARG_URL, "", nullptr, 0},
      {vm::ARG_URL, "", &clip, 1},
      {vm::ARG_TIME, "10:30", nullptr, 1},
      {vm::ARG_TIME, "zebra", nullptr, 0},
      {vm::ARG_TIME, "", nullptr, 0},
  };
  for (const auto& c : cases) {
    vm::ArgValue v = Value(c.type, c.text, true, c.clip);
    EXPECT_EQ(Verify(v), c.expected) << c.type << " " << c.text;
    EXPECT_STREQ(v.text, c.text);  // never rewritten
  }
}

// The placeholder must match "PREDICT LANG" exactly. Any other name must be one the language table
// finds, such as "Swiss". An empty name is refused with 0 and no message, and an unknown name gets
// -1 and the unknown-language message naming it.
TEST_F(VerifierTest, LanguageMustBeKnownOrThePlaceholder) {
  struct {
    const char* text;
    int expected;
    const char* message;
  } const cases[] = {
      {"PREDICT LANG", 1, ""},
      {"french", 1, ""},
      {"Swiss", 1, ""},
      {"", 0, ""},
      {"klingon", -1, "Unknown language klingon"},
      {"predict lang", -1, "Unknown language predict lang"},  // the placeholder is exact
  };
  for (const auto& c : cases) {
    result_ = vm::ExecResult{};
    vm::ArgValue v = Value(vm::ARG_LANG_DEST, c.text);
    EXPECT_EQ(Verify(v), c.expected) << c.text;
    EXPECT_STREQ(result_.text, c.message);
    // The kind is RES_RESULT_LINE exactly when a message was written.
    EXPECT_EQ(result_.kind, c.message[0] != '\0' ? vm::RES_RESULT_LINE : 0);
    EXPECT_STREQ(v.text, c.text);
  }
}

// Unlike the URL verifier, the language verifier does not fall back to clipboard text, so an empty
// unfilled value is refused even with french on the clipboard.
TEST_F(VerifierTest, LanguageReadsOnlyItsOwnText) {
  vm::ClipData clip;
  vm::CopyBounded(clip.inlineArea, sizeof clip.inlineArea, "french");
  vm::ArgValue v = Value(vm::ARG_LANG_SOURCE, "", false, &clip);
  EXPECT_EQ(Verify(v), 0);
}

// ---- CLocationArg ----

TEST_F(VerifierTest, LocationWordsBecomeTheConfiguredAddresses) {
  // g_Settings is global, so each test that relies on an address sets it itself. Whole words are
  // matched without case against the office and home strings and replaced by the configured
  // address; anything else stays as typed.
  vm::CopyBounded(vm::g_Settings.Office, sizeof vm::g_Settings.Office, "1 Office Park");
  vm::CopyBounded(vm::g_Settings.Home, sizeof vm::g_Settings.Home, "7 Elm Street");
  struct {
    const char* text;
    const char* after;
  } const cases[] = {
      {"office", "1 Office Park"},    {"WORK", "1 Office Park"},
      {"Home", "7 Elm Street"},       {"bureau", "bureau"},  // behind the first missing id: not an office word
      {"office park", "office park"}, {"Oslo", "Oslo"},
  };
  for (const auto& c : cases) {
    vm::ArgValue v = Value(vm::ARG_DEST, c.text);
    EXPECT_EQ(Verify(v), 1) << c.text;
    EXPECT_STREQ(v.text, c.after) << c.text;
  }
}

// An office word with no configured office address becomes the empty text and is still accepted,
// with no message.
TEST_F(VerifierTest, OfficeWordWithoutOfficeAddressBecomesEmptyAndIsAccepted) {
  vm::g_Settings.Office[0] = '\0';
  vm::ArgValue v = Value(vm::ARG_LOCATION, "office");
  EXPECT_EQ(Verify(v), 1);
  EXPECT_STREQ(v.text, "");
  EXPECT_EQ(result_.kind, 0);
}

// A 200-byte home address is cut to its first 147 bytes to fit the value's text.
TEST_F(VerifierTest, LongConfiguredAddressIsCutToTheValue) {
  std::string address(200, 'a');
  vm::CopyBounded(vm::g_Settings.Home, sizeof vm::g_Settings.Home, address.c_str());
  vm::ArgValue v = Value(vm::ARG_MY_ADDRESS, "home");
  EXPECT_EQ(Verify(v), 1);
  EXPECT_EQ(std::string(v.text), address.substr(0, 147));
}

// ---- CContactArg and FindContact ----

TEST_F(VerifierTest, EmailListResolvesNamesAndKeepsAddresses) {
  // The list is split as SplitList splits it. A piece with "@" is kept, and a name is resolved to
  // its contact's address. The list is rebuilt with ";" after each entry, and the return value is
  // the number of entries. A path of "/"-separated key=value parts keeps only what follows its
  // last "cn=".
  FakeContacts contacts;
  struct {
    const char* text;
    int expected;
    const char* after;
  } const cases[] = {
      {"ann@example.com,bob", 2, "ann@example.com;bob@example.com;"},
      {"ann@example.com, Bob Smith", 2, "ann@example.com;bob@example.com;"},
      {"x/o=Org/ou=Site/cn=RECIPIENTS/cn=jsmith", 1, "jsmith;"},
      {"joan; carol", 2, "joan@example.com;carol@example.com;"},
  };
  for (const auto& c : cases) {
    result_ = vm::ExecResult{};
    vm::ArgValue v = Value(vm::ARG_EMAIL_ADDRESS, c.text);
    EXPECT_EQ(Verify(v), c.expected) << c.text;
    EXPECT_STREQ(v.text, c.after) << c.text;
    EXPECT_EQ(result_.kind, 0) << c.text;
  }
}

// One unknown piece refuses the whole list, and the message names that piece.
TEST_F(VerifierTest, EmailListWithUnknownNameIsRefusedWithItsName) {
  FakeContacts contacts;
  vm::ArgValue v = Value(vm::ARG_EMAIL_ADDRESS, "ann@example.com, zed");
  EXPECT_EQ(Verify(v), 0);
  EXPECT_STREQ(result_.text, "No contact named zed");
  EXPECT_EQ(result_.kind, vm::RES_RESULT_LINE);
  EXPECT_STREQ(v.text, "ann@example.com, zed");  // a refused value keeps its text
}

TEST_F(VerifierTest, EmailListRefusesWhatWouldReachTheMailClientWrong) {
  FakeContacts contacts;
  // Each address is 61 plus 12, or 73 bytes.
  std::string address = std::string(61, 'a') + "@example.com";
  std::string full = address + "," + address;  // 147 bytes, rebuilt 148 and the terminator
  ASSERT_EQ(full.size(), 147u);
  struct {
    std::string text;
  } const cases[] = {
      {"nomail"},                                   // a contact without an address
      {full},                                       // the rebuilt list would not fit the value
      {"bob,bob,bob,bob,bob,bob,bob,bob,bob,bob"},  // nor would ten addresses of 15 bytes
      {" ;, "},                                     // nobody at all
      {""},
  };
  for (const auto& c : cases) {
    result_ = vm::ExecResult{};
    vm::ArgValue v = Value(vm::ARG_EMAIL_ADDRESS, c.text.c_str());
    EXPECT_EQ(Verify(v), 0) << c.text;
    EXPECT_EQ(result_.kind, 0) << c.text;  // argument validation gives its own message
  }
}

// The choice list shows the display names in list order under the title string. The selection is
// zero-based, so 1 picks the second match, Joan.
TEST_F(VerifierTest, SeveralMatchesAreChosenByTheUser) {
  FakeContacts contacts;
  vmtest::ScriptedUi ui;
  ui.selections.push_back(1);
  vm::ArgValue v = Value(vm::ARG_EMAIL_ADDRESS, "jo");
  EXPECT_EQ(Verify(v), 1);
  EXPECT_STREQ(v.text, "joan@example.com;");
  ASSERT_EQ(ui.lists.size(), 1u);
  EXPECT_EQ(ui.lists[0], (std::vector<std::string>{"John Doe", "Joan Baez"}));
  EXPECT_EQ(ui.questions, (std::vector<std::string>{"Choose a contact"}));
  EXPECT_EQ(result_.kind, 0);
}

// With no selection queued the choice counts as cancelled. The first piece has already passed, and
// the refusal names the match count and the piece that failed.
TEST_F(VerifierTest, CancelledChoiceIsRefusedWithTheCountAndName) {
  FakeContacts contacts;
  vmtest::ScriptedUi ui;  // no selection queued: cancelled
  vm::ArgValue v = Value(vm::ARG_EMAIL_ADDRESS, "bob@example.com,jo");
  EXPECT_EQ(Verify(v), 0);
  EXPECT_STREQ(result_.text, "2 contacts match jo");
  EXPECT_EQ(result_.kind, vm::RES_RESULT_LINE);
  EXPECT_EQ(ui.lists.size(), 1u);
}

// A value IsPhoneNumber accepts is kept without any lookup. Otherwise the named contact's mobile
// must itself be a phone number, and it replaces the text. A missing or non-number mobile gives 0
// with no message; an unknown name gets the not-in-contacts message.
TEST_F(VerifierTest, PhoneIsANumberOrAContactsMobile) {
  FakeContacts contacts;
  struct {
    const char* text;
    int expected;
    const char* after;
    const char* message;
  } const cases[] = {
      {"(555) 123-4567", 1, "(555) 123-4567", ""},
      {"bob", 1, "555-0100", ""},
      {"john", 0, "john", ""},    // a contact without a mobile number
      {"carol", 0, "carol", ""},  // whose mobile is no number
      {"zed", 0, "zed", "No contact named zed"},
  };
  for (const auto& c : cases) {
    result_ = vm::ExecResult{};
    vm::ArgValue v = Value(vm::ARG_PHONE, c.text);
    EXPECT_EQ(Verify(v), c.expected) << c.text;
    EXPECT_STREQ(v.text, c.after) << c.text;
    EXPECT_STREQ(result_.text, c.message) << c.text;
  }
  // A number is accepted without asking the contacts.
  EXPECT_EQ(contacts.asked, (std::vector<std::string>{"bob", "john", "carol", "zed"}));
}

// A contact person is accepted unchanged without any lookup, and Verify with a type this class
// does not handle returns 0.
TEST_F(VerifierTest, ContactPersonIsTakenAsItStandsAndOtherTypesAreRefused) {
  FakeContacts contacts;
  vm::CBaseArg* verifier = vm::ArgVerifyFactory(vm::ARG_CONTACT_PERSON);
  ASSERT_NE(verifier, nullptr);
  vm::ArgValue v = Value(vm::ARG_CONTACT_PERSON, "Somebody Unknown");
  EXPECT_EQ(verifier->Verify(vm::ARG_CONTACT_PERSON, v, result_), 1);
  EXPECT_STREQ(v.text, "Somebody Unknown");
  EXPECT_EQ(verifier->Verify(vm::ARG_URL, v, result_), 0);
  EXPECT_TRUE(contacts.asked.empty());
}

// One match returns 1 and copies the contact into found. No match returns 0 with the
// nobody-matches message, and so does an interface without a list.
TEST_F(VerifierTest, FindContactOutcomes) {
  FakeContacts contacts;
  vm::ContactEntry found{};

  EXPECT_EQ(vm::FindContact("Smith", found, result_), 1);
  EXPECT_STREQ(found.email, "bob@example.com");
  EXPECT_EQ(result_.kind, 0);

  EXPECT_EQ(vm::FindContact("zed", found, result_), 0);
  EXPECT_STREQ(result_.text, "Nobody matches zed");
  EXPECT_EQ(result_.kind, vm::RES_RESULT_LINE);

  result_ = vm::ExecResult{};
  contacts.noList = true;  // an interface without a contact list
  EXPECT_EQ(vm::FindContact("bob", found, result_), 0);
  EXPECT_STREQ(result_.text, "Nobody matches bob");
}

// A name typed as a possessive ("what is bob's phone number") finds the contact
// without its ending, only when the name as typed finds nobody.
TEST_F(VerifierTest, PossessiveNamesAreLookedUpWithoutTheirEnding) {
  // The lookup retries without the ending only after the name as typed finds nobody. It strips
  // "'s" or "'S", the same ending with the right single quotation mark, and the apostrophe of
  // "s'".
  FakeContacts contacts;
  contacts.entries.push_back(Contact("Bob's Garage", "garage@example.com", "555-0199"));
  struct Case {
    const char* typed;
    const char* found;  // the first contact found, "" for none
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"bob's", "Bob's Garage", {"bob's"}},  // the name as typed comes first
      {"carol's", "Carol King", {"carol's", "carol"}},
      {"CAROL'S", "Carol King", {"CAROL'S", "CAROL"}},
      {"carol\xE2\x80\x99s", "Carol King", {"carol\xE2\x80\x99s", "carol"}},
      {"king s'", "", {"king s'", "king s"}},
      {"joan baez'", "", {"joan baez'"}},  // no "s" before the apostrophe
      {"zed's", "", {"zed's", "zed"}},
      {"'s", "Bob's Garage", {"'s"}},  // found as typed; alone it is no possessive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    contacts.asked.clear();
    const vm::ContactEntry* found[vm::kContactMatchMax] = {};
    // The lookup is passed explicitly and fills at most capacity entries; the return is how many
    // it found.
    const int n = vm::FindContactsByName(contacts, c.typed, found, vm::kContactMatchMax);
    EXPECT_EQ(n > 0 ? std::string(found[0]->displayName) : "", c.found);
    EXPECT_EQ(contacts.asked, c.asked);
  }
  // The verifiers resolve names through the same lookup.
  vm::ContactEntry carol{};
  EXPECT_EQ(vm::FindContact("carol's", carol, result_), 1);
  EXPECT_STREQ(carol.email, "carol@example.com");
}

// No FakeContacts exists here, so no lookup is installed: FindContact returns 0 and writes
// nothing.
TEST_F(VerifierTest, WithoutMailInterfaceNamesAreNotFoundSilently) {
  vm::ContactEntry found{};
  EXPECT_EQ(vm::FindContact("bob", found, result_), 0);
  EXPECT_EQ(result_.kind, 0);
  EXPECT_STREQ(result_.text, "");
  // The verifier still says the name is not in the contacts.
  vm::ArgValue v = Value(vm::ARG_EMAIL_ADDRESS, "bob");
  EXPECT_EQ(Verify(v), 0);
  EXPECT_STREQ(result_.text, "No contact named bob");
}

TEST_F(VerifierTest, ChoiceListsAtMostTheFiveAskedFor) {
  FakeContacts contacts;
  contacts.entries.clear();
  for (int i = 0; i < 7; ++i) {
    std::string name = "Ann " + std::to_string(i);
    std::string mail = "ann" + std::to_string(i) + "@example.com";
    contacts.entries.push_back(Contact(name.c_str(), mail.c_str(), ""));
  }
  vmtest::ScriptedUi ui;
  ui.selections.push_back(4);
  vm::ContactEntry found{};
  EXPECT_EQ(vm::FindContact("ann", found, result_), 1);
  EXPECT_STREQ(found.email, "ann4@example.com");
  ASSERT_EQ(ui.lists.size(), 1u);
  EXPECT_EQ(ui.lists[0].size(), 5u);
}

// ---- CFileArg ----

class FileVerifierTest : public VerifierTest {
 protected:
  // Writes a one-byte file so the path exists.
  std::string Existing(const std::string& name) {
    std::string path = dir_.File(name);
    vmtest::WriteFileBytes(path, "x");
    return path;
  }
  // A path in the temp dir that is never created.
  std::string Missing(const std::string& name) { return dir_.File(name); }

  // The desktop's list of recent documents, as the test sets it.
  struct RecentList : vm::RecentFileReader {
    // Copies recent into out, cut to kRecentFilePathSize, and returns result, so each case can
    // choose the read outcome; the verifier must pass collect 0.
    int GetLastRecentFile(char* out, int collect) override {
      EXPECT_EQ(collect, 0);
      vm::CopyBounded(out, vm::kRecentFilePathSize, recent.c_str());
      return result;
    }
    std::string recent;
    int result = 1;
  } recent_;
};

// A typed path is accepted when it exists, and a folder counts.
TEST_F(FileVerifierTest, TypedPathMustExist) {
  struct {
    std::string text;
    int expected;
  } const cases[] = {
      {Existing("a.txt"), 1},
      {dir_.path(), 1},  // a folder
      {Missing("gone.txt"), 0},
  };
  for (const auto& c : cases) {
    vm::ArgValue v = Value(vm::ARG_FILE, c.text.c_str());
    EXPECT_EQ(Verify(v), c.expected) << c.text;
  }
}

// With no text, the clipboard's file list is compacted. Missing entries are dropped, survivors
// move to the front in their old order, freed slots are cleared, and the number of survivors is
// returned.
TEST_F(FileVerifierTest, ClipboardListKeepsOnlyWhatExists) {
  std::string a = Missing("a.txt"), b = Existing("b.txt"), c = Missing("c.txt"), d = Existing("d.txt");
  struct {
    std::vector<std::string> files;
    std::vector<std::string> after;
  } const cases[] = {
      {{a, b}, {b}}, {{a}, {}}, {{a, b, c, d}, {b, d}}, {{b, a, c}, {b}}, {{}, {}},
  };
  for (const auto& cs : cases) {
    vm::ClipData clip;
    for (size_t i = 0; i < cs.files.size(); ++i) {
      vm::CopyBounded(clip.File(static_cast<int>(i)), vm::kClipPathSize, cs.files[i].c_str());
    }
    vm::ArgValue v = Value(vm::ARG_FILE, "", false, &clip);
    EXPECT_EQ(Verify(v), static_cast<int>(cs.after.size()));
    for (int i = 0; i < vm::kMaxClipFiles; ++i) {
      std::string expected = i < static_cast<int>(cs.after.size()) ? cs.after[i] : "";
      EXPECT_EQ(std::string(clip.File(i)), expected) << i;
    }
  }
}

// Slots alternate missing and existing. The last slot is then overwritten with a missing path, so
// it cannot survive whatever its parity.
TEST_F(FileVerifierTest, FullClipboardListLosesItsMissingEntries) {
  vm::ClipData clip;
  for (int i = 0; i < vm::kMaxClipFiles; ++i) {
    std::string name = "f" + std::to_string(i) + ".txt";
    std::string path = i % 2 == 0 ? Missing(name) : Existing(name);
    vm::CopyBounded(clip.File(i), vm::kClipPathSize, path.c_str());
  }
  vm::CopyBounded(clip.File(vm::kMaxClipFiles - 1), vm::kClipPathSize, Missing("last.txt").c_str());
  vm::ArgValue v = Value(vm::ARG_IMAGE, "", false, &clip);
  EXPECT_EQ(Verify(v), 7);  // f1, f3, ..., f13
  EXPECT_EQ(std::string(clip.File(0)), dir_.File("f1.txt"));
  EXPECT_EQ(std::string(clip.File(6)), dir_.File("f13.txt"));
  for (int i = 7; i < vm::kMaxClipFiles; ++i) EXPECT_STREQ(clip.File(i), "") << i;
}

TEST_F(FileVerifierTest, NoTextAndNoClipboardIsRefused) {
  vm::ArgValue v = Value(vm::ARG_FILE, "", false);
  EXPECT_EQ(Verify(v), 0);
}

// The last-file words are matched without case and replaced by the reader's most recent document.
// An unreadable value, an unopened key, an empty path or one too long for the value leaves the
// text and refuses. A recent path that no longer exists is copied in but still refused.
TEST_F(FileVerifierTest, LastFileWordsBecomeTheMostRecentDocument) {
  // Without a desktop reader the list cannot be read.
  vm::ArgValue unread = Value(vm::ARG_FILE, "Last File");
  EXPECT_EQ(Verify(unread), 0);

  // From here on, the reader supplies the recent list.
  vm::ScopedSeam<vm::RecentFileReader> useRecent(recent_);
  std::string doc = Existing("report.doc");
  struct {
    const char* text;
    std::string recent;
    int readResult;
    int expected;
    std::string after;
  } const cases[] = {
      {"last file", doc, 1, 1, doc},
      {"RECENT FILE", doc, 1, 1, doc},
      {"last file", doc, 0, 0, "last file"},                               // the list value cannot be read
      {"last file", doc, -1, 0, "last file"},                              // nor its key opened
      {"last file", "", 1, 0, "last file"},                                // the list holds no document
      {"last file", dir_.File(std::string(150, 'n')), 1, 0, "last file"},  // longer than a value holds
      {"last file", Missing("moved.doc"), 1, 0, Missing("moved.doc")},     // gone since
  };
  for (const auto& c : cases) {
    recent_.recent = c.recent;
    recent_.result = c.readResult;
    vm::ArgValue v = Value(vm::ARG_FILE, c.text);
    EXPECT_EQ(Verify(v), c.expected) << c.text << " " << c.recent;
    EXPECT_EQ(std::string(v.text), c.after);
  }
}

}  // namespace
