// The Outlook client against a MAPI and an Outlook that record each call: the
// client's library found through the registry, the contacts read with the
// default storage found once, a change handed to the store, the folder classes
// that count as contacts, and every item made through automation with what it
// is given, saved or shown, and each failure's log line.
#include "messaging/outlook_intf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

using vm::ContactEntry;
using vm::MapiProperty;

// The unnamed value of this key is set to kClient by the fixture, which makes kClient the default
// mail client. Each client's own settings sit in a subkey named after it.
constexpr const char kClients[] = "SOFTWARE\\Clients\\Mail";
constexpr const char kClient[] = "Velmarin Test Client";

// Holds both halves of a fake run. The first five fields script what FakeMapi answers, and the
// rest record what it was asked. The fake keeps only a reference, so a test can still read and
// reset the script after COutlookIntf owns the fake.
struct MapiScript {
  vm::OutlookMapi::LoadResult load = vm::OutlookMapi::LoadResult::Loaded;
  bool storage = true;
  // Any negative value makes ReadContacts return -1 even though the rows are still copied out.
  // Otherwise it returns the number of rows.
  int read = 0;  // -1: the read fails
  std::vector<std::vector<MapiProperty>> rows;
  // Returned unchanged by UpdateContact.
  int update = 1;

  std::vector<std::string> loads;
  int storageCalls = 0;
  std::vector<std::string> reads;  // "profile/store"
  std::vector<vm::ContactChange> changes;
  std::vector<vm::EntryId> changed;
  // True only after a Load whose scripted result is Loaded, and cleared by Unload. The tests
  // expect it false after Uninit.
  bool loaded = false;
  // StartCom adds one and EndCom takes one away, so 0 after Uninit means every start was matched
  // by an end.
  int com = 0;
};

class FakeMapi final : public vm::OutlookMapi {
 public:
  explicit FakeMapi(MapiScript& s) : s_(s) {}
  void StartCom() override { ++s_.com; }
  void EndCom() override { --s_.com; }
  bool Loaded() const override { return s_.loaded; }
  LoadResult Load(const char* path) override {
    s_.loads.push_back(path);
    // A load with a failing scripted result leaves Loaded() false, just as an unloaded library
    // would.
    s_.loaded = s_.load == LoadResult::Loaded;
    return s_.load;
  }
  void Unload() override { s_.loaded = false; }
  bool GetDefaultStorage(std::string& profile, std::string& store) override {
    // Failing calls are counted too. That is how the tests see the storage kept after one success
    // (1 call for two reads) and looked up again after a failure (2 calls).
    ++s_.storageCalls;
    if (!s_.storage) return false;
    profile = "Outlook";
    store = "Personal Folders";
    return true;
  }
  int ReadContacts(const std::string& profile, const std::string& store,
                   std::vector<std::vector<MapiProperty>>& rows) override {
    // Recorded as "profile/store" so a test can check that the pair found by GetDefaultStorage
    // reached the read.
    s_.reads.push_back(profile + "/" + store);
    // Rows are handed back even when the read is scripted to fail. The failure therefore shows
    // only in the return value, and COutlookIntf must not treat the rows as valid.
    rows = s_.rows;
    return s_.read < 0 ? -1 : static_cast<int>(rows.size());
  }
  int UpdateContact(const std::string&, const std::string&, const vm::EntryId& id,
                    const vm::ContactChange& change) override {
    // Profile and store are ignored. Only the target identifier and the change are recorded, in
    // call order.
    s_.changed.push_back(id);
    s_.changes.push_back(change);
    return s_.update;
  }

 private:
  MapiScript& s_;
};

// What Outlook was asked, one line a call: "start", "item 3", "put Subject=...",
// "date DueDate=39875.5", "attachments", "attach PATH", "save", "display", "end".
struct OutlookScript {
  // The result StartApplication returns. 0 lets the run go on, while the tests use 0x80040154 to
  // make starting fail.
  long start = 0;
  // When false, CreateItem returns nullptr.
  bool itemMade = true;
  // HasOwnInterface's answer. In SendEmail, false means nothing is put on the item and only "end"
  // follows "item 0".
  bool ownInterface = true;
  // What OpenAttachments reports through its out-parameter.
  bool attachments = true;
  // Compared against the kind of a call, not its full text. For example, "put Subject" fails a
  // Subject put whatever its value, and "save" fails Save.
  std::string failAt;  // the call (as recorded) that raises an error
  std::vector<std::string> calls;
};

class FakeItem final : public vm::AutomationItem {
 public:
  explicit FakeItem(OutlookScript& s) : s_(s) {}
  bool HasOwnInterface() const override { return s_.ownInterface; }
  bool PutText(const char* property, const std::u16string& value) override {
    // The kind leaves out the value, so failAt can name a property without knowing what will be
    // written to it.
    return Note(std::string("put ") + property + "=" + vm::Utf16ToUtf8(value), std::string("put ") + property);
  }
  bool PutDate(const char* property, double oleDate) override {
    char text[64];
    // Four decimals make a date recorded exactly. For example, 39875.5 becomes "date
    // DueDate=39875.5000".
    snprintf(text, sizeof text, "date %s=%.4f", property, oleDate);
    return Note(text, std::string("date ") + property);
  }
  bool OpenAttachments(bool& present) override {
    // The out-parameter is set before Note, so it is filled even when this call is scripted to
    // fail.
    present = s_.attachments;
    return Note("attachments", "attachments");
  }
  bool AddAttachment(const std::u16string& path) override { return Note("attach " + vm::Utf16ToUtf8(path), "attach"); }
  bool Save() override { return Note("save", "save"); }
  bool Display() override { return Note("display", "display"); }

 private:
  // The call is recorded before the result is decided, so a failing call still appears in calls.
  // An empty failAt never matches, because every kind passed here is non-empty.
  bool Note(const std::string& call, const std::string& kind) {
    s_.calls.push_back(call);
    return kind != s_.failAt;
  }
  OutlookScript& s_;
};

class FakeOutlook final : public vm::OutlookAutomation {
 public:
  explicit FakeOutlook(OutlookScript& s) : s_(s) {}
  long StartApplication() override {
    s_.calls.push_back("start");
    return s_.start;
  }
  std::unique_ptr<vm::AutomationItem> CreateItem(vm::OutlookItemType type) override {
    // The item type is recorded as its number. The tests show 0 for messages, 1 for appointments,
    // 2 for contacts and 3 for tasks.
    s_.calls.push_back("item " + std::to_string(type));
    if (!s_.itemMade) return nullptr;
    // The item shares this script, so its calls land in the same list as "start", "item N" and
    // "end".
    return std::make_unique<FakeItem>(s_);
  }
  // Tests look for "end" as the last call to show the application is released even after an item
  // fails.
  void EndApplication() override { s_.calls.push_back("end"); }

 private:
  OutlookScript& s_;
};

// Wide carries only UTF-16 text and Bytes only raw bytes. The low 16 bits of each tag pick which
// one the reader uses: 0x001F for wide text, 0x0102 and 0x001E for bytes.
MapiProperty Wide(uint32_t tag, const char* utf8) { return {tag, "", vm::Utf8ToUtf16(utf8)}; }
MapiProperty Bytes(uint32_t tag, std::string bytes) { return {tag, std::move(bytes), u""}; }

// Follows the struct tm convention of years counted from 1900 and months from 0. For example,
// At(2009, 3, 3, 12, 0) gives year 109, mon 2 and mday 3, with seconds left 0.
vm::TimeFields At(int year, int month, int day, int hour, int minute) {
  vm::TimeFields t = {};
  t.year = year - 1900;
  t.mon = month - 1;
  t.mday = day;
  t.hour = hour;
  t.min = minute;
  return t;
}

class OutlookTest : public ::testing::Test {
 protected:
  // Every test runs at debug level 3. TearDown puts it back to 1.
  void SetUp() override { vm::SetDebugLevel(3); }
  void TearDown() override {
    vm::SetDebugLevel(1);
    // SetClientValue writes outside any scoped value, so both clients' keys the tests may create
    // are deleted here.
    for (const char* name : {kClient, "Another Client"}) {
      vm::Seam<vm::RegistryEdge>::Get().DeleteTree(vm::RegRoot::LocalMachine,
                                                   (std::string(kClients) + "\\" + name).c_str());
    }
  }

  // Each call builds a new client that owns fresh fakes, but all of them are bound to the
  // fixture's scripts. That lets a test rebuild the client or reset a script between cases.
  vm::COutlookIntf Make() {
    return vm::COutlookIntf(std::make_unique<FakeMapi>(mapi_), std::make_unique<FakeOutlook>(outlook_));
  }

  vmtest::ScopedTempDir dir_;
  vmtest::ScopedLog log_;
  // Restores the key's unnamed value when the fixture ends.
  vmtest::ScopedRegValue defaultClient_{vm::RegRoot::LocalMachine, kClients, "", kClient};
  MapiScript mapi_;
  OutlookScript outlook_;
};

// A value under the test client's own key, kept for the test (the key goes in TearDown).
void SetClientValue(const char* client, const char* name, const char* value) {
  vm::Seam<vm::RegistryEdge>::Get().SetString(vm::RegRoot::LocalMachine,
                                              (std::string(kClients) + "\\" + client).c_str(), name, value);
}

TEST_F(OutlookTest, TheClientsLibraryIsFoundThroughItsKey) {
  // Lets the first case check that DLLPathEx is expanded: "%VM_TEST_MAPI%\\olmapi32.dll" must be
  // loaded as "C:\\Mapi\\olmapi32.dll".
  vmtest::SetEnv("VM_TEST_MAPI", "C:\\Mapi");
  const struct {
    const char* name;
    const char* pathEx;  // nullptr: no such value
    const char* path;
    vm::OutlookMapi::LoadResult load;
    // The only path Load may receive. nullptr means Load is never called.
    const char* loaded;  // the path loaded, nullptr: none
    // Init's expected result: 1 when the library loads, -1 otherwise.
    int32_t init;
    // Exact texts the log must contain for the case.
    std::vector<std::string> logged;
  } cases[] = {
      {"DLLPathEx",
       "%VM_TEST_MAPI%\\olmapi32.dll",
       "C:\\old.dll",
       vm::OutlookMapi::LoadResult::Loaded,
       "C:\\Mapi\\olmapi32.dll",
       1,
       {}},
      {"DLLPath when no DLLPathEx",
       nullptr,
       "C:\\mapi32.dll",
       vm::OutlookMapi::LoadResult::Loaded,
       "C:\\mapi32.dll",
       1,
       {"Failed to get the DLLPathEx trying DLLPath"}},
      {"neither",
       nullptr,
       nullptr,
       vm::OutlookMapi::LoadResult::Loaded,
       nullptr,
       -1,
       {"Failed to get the DLLPathEx trying DLLPath", "Failed to get the DLLPath"}},
      {"a library that does not load",
       "C:\\gone.dll",
       nullptr,
       vm::OutlookMapi::LoadResult::LoadFailed,
       "C:\\gone.dll",
       -1,
       {"Faild to Load C:\\gone.dll", "Failed to Load the MAPI lib"}},
      {"a library without the entry points",
       "C:\\other.dll",
       nullptr,
       vm::OutlookMapi::LoadResult::MissingEntryPoint,
       "C:\\other.dll",
       -1,
       {"Faild to GetProcAddress "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a clean script and an emptied client key, so values from earlier cases
    // cannot leak in.
    mapi_ = MapiScript{};
    mapi_.load = c.load;
    vm::Seam<vm::RegistryEdge>::Get().DeleteTree(vm::RegRoot::LocalMachine,
                                                 (std::string(kClients) + "\\" + kClient).c_str());
    // The other client always has a library path. The log line checked below and the expected
    // loads show that only the default client's key is used.
    SetClientValue("Another Client", "DLLPathEx", "C:\\another.dll");
    // Writing an unrelated value keeps the client key present even in the case with neither path.
    // That differs from the final check, where the key is missing altogether.
    SetClientValue(kClient, "Other", "x");
    if (c.pathEx != nullptr) SetClientValue(kClient, "DLLPathEx", c.pathEx);
    if (c.path != nullptr) SetClientValue(kClient, "DLLPath", c.path);
    vm::COutlookIntf mail = Make();
    // In the first case both values exist and the expanded DLLPathEx is the one loaded, so DLLPath
    // is not consulted when DLLPathEx is present.
    EXPECT_EQ(mail.Init(), c.init);
    EXPECT_EQ(mapi_.loads, c.loaded != nullptr ? std::vector<std::string>{c.loaded} : std::vector<std::string>{});
    for (const std::string& line : c.logged) EXPECT_TRUE(log_.Contains(line)) << line;
    EXPECT_TRUE(log_.Contains("Mailer Another Client is not the defualt Velmarin Test Client"));
    // Uninit returns 1 whatever Init did. Afterwards the library is unloaded and COM starts and
    // ends are balanced.
    EXPECT_EQ(mail.Uninit(), 1);
    EXPECT_FALSE(mapi_.loaded);
    EXPECT_EQ(mapi_.com, 0);
  }
  // A default client without a key of its own.
  vm::Seam<vm::RegistryEdge>::Get().DeleteTree(vm::RegRoot::LocalMachine,
                                               (std::string(kClients) + "\\" + kClient).c_str());
  // With no key for the default client, Init fails before any Load.
  mapi_ = MapiScript{};
  vm::COutlookIntf mail = Make();
  EXPECT_EQ(mail.Init(), -1);
  EXPECT_TRUE(mapi_.loads.empty());
}

TEST_F(OutlookTest, ContactsAreReadWithTheDefaultStorageFoundOnce) {
  // Ann's row holds both a short (0x0FFF0102) and a long-term (0x66700102) identifier, while Bob's
  // holds only the short one. The asserts below tie 0x3A08 to the business phone, 0x3A09 to home,
  // 0x3A1C to mobile, 0x3A15 to the postal address and 0x3A24 to fax.
  mapi_.rows = {
      {Bytes(0x0FFF0102, "short"), Bytes(0x66700102, "long-term"), Wide(0x3001001F, "Ann Lee"),
       Bytes(vm::kNamedEmail1Address << 16 | 0x001E, "ann@example.com"),
       Wide(0x3003001F, "/o=Org/ou=Site/cn=Recipients/cn=alee"), Wide(0x3A08001F, "555-0101"),
       Wide(0x3A09001F, "555-0102"), Wide(0x3A1C001F, "555-0103"), Wide(0x3A15001F, "1 Main St"),
       Wide(0x3A24001F, "555-0104")},
      {Bytes(0x0FFF0102, "only-short"), Wide(0x3001001F, "Bob Ray")},
  };
  vm::COutlookIntf mail = Make();
  vm::ContactArray list;
  int32_t count = 0;
  // Returns 1 on success and gives one entry per row, so count is 2.
  ASSERT_EQ(mail.GetContactsEntries(list, count), 1);
  ASSERT_EQ(count, 2);
  const ContactEntry ann = (*list)[0];  // a copy: the list is read again below
  // When both identifiers are present, the long-term one becomes the entry's identifier.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ann.entryId.bytes), ann.entryId.length), "long-term");
  EXPECT_STREQ(ann.displayName, "Ann Lee");
  EXPECT_STREQ(ann.email, "ann@example.com");
  // The 0x3003 address is reduced to the name after its last "/cn=", so
  // "/o=Org/ou=Site/cn=Recipients/cn=alee" gives "alee".
  EXPECT_STREQ(ann.altEmail, "alee");
  EXPECT_STREQ(ann.businessPhone, "555-0101");
  EXPECT_STREQ(ann.homePhone, "555-0102");
  EXPECT_STREQ(ann.mobilePhone, "555-0103");
  EXPECT_STREQ(ann.postalAddress, "1 Main St");
  EXPECT_STREQ(ann.businessFax, "555-0104");
  const ContactEntry& bob = (*list)[1];
  // With no long-term identifier, the short one is kept.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bob.entryId.bytes), bob.entryId.length), "only-short");

  // The second read reuses the stored profile and store. GetDefaultStorage has still run only
  // once, while both reads went to "Outlook/Personal Folders".
  EXPECT_EQ(mail.GetContactsEntries(list, count), 1);
  EXPECT_EQ(mapi_.storageCalls, 1) << "found once, then kept";
  EXPECT_EQ(mapi_.reads, (std::vector<std::string>{"Outlook/Personal Folders", "Outlook/Personal Folders"}));

  // A change goes to the contact by its identifier.
  EXPECT_EQ(mail.UpdateContact(ann, nullptr, "ann@new.example.com", "555-0200", nullptr, nullptr, nullptr, nullptr), 1);
  // Arguments passed as nullptr stay null in the change, so only e-mail and business phone are
  // set. The target is Ann's long-term identifier.
  ASSERT_EQ(mapi_.changes.size(), 1u);
  EXPECT_EQ(vm::CompareEntryIds(mapi_.changed[0], ann.entryId), 0);
  EXPECT_STREQ(mapi_.changes[0].email, "ann@new.example.com");
  EXPECT_STREQ(mapi_.changes[0].businessPhone, "555-0200");
  EXPECT_EQ(mapi_.changes[0].name, nullptr);

  // A table that cannot be read fails the read rather than giving no contacts.
  mapi_.read = -1;
  // The list is emptied first, so the checks below show that a failed read leaves it empty and
  // sets count to -1.
  list.reset();
  EXPECT_EQ(mail.GetContactsEntries(list, count), -1);
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(list);
  EXPECT_TRUE(log_.Contains("COutlookIntf::GetContactsEntries GetEntries"));
}

TEST_F(OutlookTest, NoDefaultStorageFailsEachTimeAndIsLookedForAgain) {
  // Nothing is cached after a failed lookup. Each call asks again, fails with -1 and neither reads
  // nor updates.
  mapi_.storage = false;
  vm::COutlookIntf mail = Make();
  vm::ContactArray list;
  int32_t count = 0;
  EXPECT_EQ(mail.GetContactsEntries(list, count), -1);
  EXPECT_TRUE(log_.Contains("COutlookIntf::GetContactsEntries GetDefaultStorage failed"));
  // A zeroed entry is enough here, because the storage lookup fails before the identifier is used.
  ContactEntry someone = {};
  EXPECT_EQ(mail.UpdateContact(someone, "Ann", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_TRUE(log_.Contains("COutlookIntf::UpdateContact GetDefaultStorage failed"));
  EXPECT_EQ(mapi_.storageCalls, 2);
  EXPECT_TRUE(mapi_.reads.empty());
  EXPECT_TRUE(mapi_.changes.empty());
}

TEST_F(OutlookTest, WhatAContactChangeWrites) {
  // Prints the tag as eight hex digits and an "=". Then it adds the wide value as UTF-8 when the
  // tag's type is 0x001F, and the raw bytes otherwise.
  auto text = [](const MapiProperty& p) {
    char tag[16];
    snprintf(tag, sizeof tag, "%08X=", p.tag);
    return tag + ((p.tag & 0xFFFF) == 0x001F ? vm::Utf16ToUtf8(p.wide) : p.bytes);
  };
  auto all = [&](const std::vector<MapiProperty>& values) {
    std::vector<std::string> out;
    for (const MapiProperty& p : values) out.push_back(text(p));
    return out;
  };
  vm::ContactChange change;
  change.email = "ann@example.com";
  // The contact's present name, used only to build the e-mail's display name when the change gives
  // no name.
  const std::u16string current = u"Ann Lee";
  // Only the e-mail: the display name is left alone, and the e-mail's display
  // name is built from the contact's current name.
  EXPECT_EQ(all(vm::ContactChangeValues(change, &current)),
            (std::vector<std::string>{"8080001F=Ann Lee (ann@example.com)\n", "8083001E=ann@example.com",
                                      "8084001E=ann@example.com"}));
  // Without a current name, the e-mail's display name is the bare address, with no parentheses and
  // no newline.
  EXPECT_EQ(all(vm::ContactChangeValues(change, nullptr))[0], "8080001F=ann@example.com");
  // With every field set, the new name "Ann Berg" replaces the current one in the e-mail's display
  // name. The values come out as name, the three e-mail values, then business, mobile, home, fax
  // and postal, which is not the order they were set here.
  change.name = "Ann Berg";
  change.businessPhone = "1";
  change.mobilePhone = "2";
  change.homePhone = "3";
  change.fax = "4";
  change.postalAddress = "5 Road";
  EXPECT_EQ(all(vm::ContactChangeValues(change, &current)),
            (std::vector<std::string>{"3001001F=Ann Berg", "8080001F=Ann Berg (ann@example.com)\n",
                                      "8083001E=ann@example.com", "8084001E=ann@example.com", "3A08001F=1",
                                      "3A1C001F=2", "3A09001F=3", "3A24001F=4", "3A15001F=5 Road"}));
  const std::string longName(80, 'n');
  change = {};
  change.name = longName.c_str();
  // An 80-character name is written as 63 UTF-16 units.
  EXPECT_EQ(vm::ContactChangeValues(change, nullptr)[0].wide.size(), 63u);
}

TEST_F(OutlookTest, WhichFolderClassesHoldContacts) {
  const struct {
    const char* cls;
    bool contacts;
  } cases[] = {
      {"IPF.Contact", true},
      {"IPF.Contact.Special", true},
      {"IPM.Contact", true},
      {"IPX.Contact", true},
      {"IPF.Note", false},
      {"IPF.Contac", false},
      {"ipf.contact", false},
      {"IPF", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) {
    // Streaming a null char* is undefined, so the message uses "(none)" in its place.
    EXPECT_EQ(vm::IsContactsFolderClass(c.cls), c.contacts) << (c.cls != nullptr ? c.cls : "(none)");
  }
}

TEST_F(OutlookTest, RecipientsAndDatesForOutlook) {
  const std::string x(120, 'x'), y(120, 'y'), z(120, 'z');
  const char* three[] = {x.c_str(), y.c_str(), z.c_str()};
  // Each name is followed by ";". Two 120-character names take 242 units and fit, but three would
  // take 363, so the third is dropped whole rather than cut.
  EXPECT_EQ(vm::Utf16ToUtf8(vm::JoinRecipients(three, 3)), x + ";" + y + ";") << "the third no longer fits";
  const char* names[] = {"ann", "bob"};
  EXPECT_EQ(vm::Utf16ToUtf8(vm::JoinRecipients(names, 2)), "ann;bob;");

  // Dates before 1900 give 0, and 1 January 1900 gives 2. The hour becomes the fraction of the
  // day: 12:00 adds 0.5, as in 39875.5 for 3 March 2009, and 18:00 adds 0.75.
  EXPECT_DOUBLE_EQ(vm::ToOleDate(At(1899, 12, 31, 0, 0)), 0) << "before 1900";
  EXPECT_DOUBLE_EQ(vm::ToOleDate(At(1900, 1, 1, 0, 0)), 2);
  EXPECT_DOUBLE_EQ(vm::ToOleDate(At(2009, 3, 3, 12, 0)), 39875.5);
  EXPECT_DOUBLE_EQ(vm::ToOleDate(At(2024, 2, 29, 18, 0)), 45351.75);
}

TEST_F(OutlookTest, ContactsAreSavedWithWhatIsGiven) {
  vm::COutlookIntf mail = Make();
  // Arguments are name, e-mail, business phone, an unnamed field, home phone, an unnamed field and
  // home address. Null ones produce no put. An e-mail also puts Email1AddressType=SMTP. The
  // contact is item 2, and it is saved, not displayed.
  EXPECT_EQ(mail.AddContact("Carol King", "carol@example.com", "555-1", nullptr, "555-3", nullptr, "9 Lane"), 1);
  EXPECT_EQ(outlook_.calls, (std::vector<std::string>{
                                "start", "item 2", "put FullName=Carol King", "put Email1Address=carol@example.com",
                                "put Email1AddressType=SMTP", "put BusinessTelephoneNumber=555-1",
                                "put HomeTelephoneNumber=555-3", "put HomeAddress=9 Lane", "save", "end"}));
  const struct {
    const char* name;
    long start;
    std::string failAt;
    const char* logged;
  } failures[] = {
      {nullptr, 0, "", "Name Must be assigned"},
      {"Carol", static_cast<long>(0x80040154), "", "Unable to instantiate Outlook."},
      {"Carol", 0, "save", " COutlookIntf::AddContact Unknown exception"},
      {"Carol", 0, "put FullName", " COutlookIntf::AddContact Unknown exception"},
  };
  // The same client is reused across cases, and only the Outlook script is reset, so each case
  // also shows the client recovers from the previous failure.
  for (const auto& f : failures) {
    SCOPED_TRACE(f.logged);
    outlook_ = OutlookScript{};
    outlook_.start = f.start;
    outlook_.failAt = f.failAt;
    EXPECT_EQ(mail.AddContact(f.name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(log_.Contains(f.logged));
    // Only when Outlook started and a name was given is the application checked to end after the
    // failure.
    if (f.start == 0 && f.name != nullptr) {
      EXPECT_EQ(outlook_.calls.back(), "end") << "the application is released";
    }
  }
}

TEST_F(OutlookTest, TasksAndAppointmentsAreShown) {
  vm::COutlookIntf mail = Make();
  const std::string short62(62, 's'), long63(63, 'l');
  // A 62-character text is put as the Subject only. The 63-character text below is also put as the
  // Body. A due date is converted with ToOleDate and put as DueDate. Tasks are item 3 and are
  // displayed, not saved.
  EXPECT_EQ(mail.AddTask(short62.c_str(), nullptr), 1);
  EXPECT_EQ(outlook_.calls, (std::vector<std::string>{"start", "item 3", "put Subject=" + short62, "display", "end"}));
  outlook_.calls.clear();
  const vm::TimeFields due = At(2009, 3, 3, 12, 0);
  EXPECT_EQ(mail.AddTask(long63.c_str(), &due), 1);
  EXPECT_EQ(outlook_.calls, (std::vector<std::string>{"start", "item 3", "put Subject=" + long63, "put Body=" + long63,
                                                      "date DueDate=39875.5000", "display", "end"}));
  outlook_ = OutlookScript{};
  outlook_.start = static_cast<long>(0x80040154);
  EXPECT_EQ(mail.AddTask("call Ann", nullptr), -1);
  // The failing start result is logged in hex after the message.
  EXPECT_TRUE(log_.Contains("Unable to instantiate Outlook.0x80040154"));
  EXPECT_EQ(mail.AddTask(nullptr, nullptr), -1);
  EXPECT_TRUE(log_.Contains("Task string be assigned"));

  // A meeting with three long attendees: two fit.
  outlook_ = OutlookScript{};
  const std::string x(120, 'x'), y(120, 'y'), z(120, 'z');
  const char* who[] = {x.c_str(), y.c_str(), z.c_str()};
  // Arguments are subject, start, attendees and their count. The attendees are joined as in
  // JoinRecipients, so the third 120-character name is dropped.
  EXPECT_EQ(mail.AddAppointment("Meeting with john mary ", At(2009, 3, 3, 12, 0), who, 3), 1);
  EXPECT_EQ(outlook_.calls,
            (std::vector<std::string>{"start", "item 1", "put Subject=Meeting with john mary ", "date Start=39875.5000",
                                      "put RequiredAttendees=" + x + ";" + y + ";", "display", "end"}));
  // A start that converts to 0 is still made; no start at all is not.
  outlook_ = OutlookScript{};
  // A start before 1900 converts to 0. That is logged, but the appointment is still made with
  // Start=0. A null subject puts no Subject.
  EXPECT_EQ(mail.AddAppointment(nullptr, At(1850, 1, 1, 9, 0), nullptr, 0), 1);
  EXPECT_TRUE(log_.Contains("Error in the day setting"));
  EXPECT_EQ(outlook_.calls, (std::vector<std::string>{"start", "item 1", "date Start=0.0000", "display", "end"}));
  outlook_ = OutlookScript{};
  // A zeroed TimeFields fails before Outlook is started, so nothing is recorded.
  EXPECT_EQ(mail.AddAppointment("x", vm::TimeFields{}, nullptr, 0), -1);
  EXPECT_TRUE(log_.Contains("Error in the Appoiment day setting"));
  EXPECT_TRUE(outlook_.calls.empty());
  // Every put succeeds and Display fails, which makes the whole call return -1.
  outlook_.failAt = "display";
  EXPECT_EQ(mail.AddAppointment("x", At(2009, 3, 3, 12, 0), nullptr, 0), -1);
  EXPECT_TRUE(log_.Contains("COutlookIntf::AddAppointment: Unknown exception"));
}

TEST_F(OutlookTest, MessagesAreShownWithRecipientsAndFiles) {
  const std::string report = dir_.path() + "/report.txt";
  { ASSERT_NE(vm::OpenFileUtf8(report.c_str(), "wb"), nullptr); }
  vm::COutlookIntf mail = Make();
  const char* to[] = {"ann@example.com", "bob@example.com"};
  const char* files[] = {report.c_str()};
  // Arguments are recipients, their count, subject, file paths, their count and body. Recipients
  // get a trailing ";". Attachments are opened once and each file is added, then the message is
  // displayed.
  EXPECT_EQ(mail.SendEmail(to, 2, "lunch", files, 1, "at noon"), 1);
  EXPECT_EQ(outlook_.calls,
            (std::vector<std::string>{"start", "item 0", "put To=ann@example.com;bob@example.com;", "put Subject=lunch",
                                      "put Body=at noon", "attachments", "attach " + report, "display", "end"}));

  // A missing path drops every attachment; a file that is not there stops the message.
  outlook_ = OutlookScript{};
  const char* withHole[] = {report.c_str(), ""};
  // The empty path makes the message go out with no attachment at all. Even the valid report is
  // left off, and the attachments are never opened.
  EXPECT_EQ(mail.SendEmail(to, 1, nullptr, withHole, 2, nullptr), 1);
  EXPECT_TRUE(log_.Contains("SendEmail send to without attachment"));
  EXPECT_EQ(outlook_.calls, (std::vector<std::string>{"start", "item 0", "put To=ann@example.com;", "display", "end"}));
  outlook_ = OutlookScript{};
  const std::string gone = dir_.path() + "/gone.txt";
  const char* missing[] = {gone.c_str()};
  // A path that is not there fails before "start", so Outlook is never asked.
  EXPECT_EQ(mail.SendEmail(to, 1, nullptr, missing, 1, nullptr), -1);
  EXPECT_TRUE(log_.Contains("SendEmail Error the file " + gone + " is not accessable"));
  EXPECT_TRUE(outlook_.calls.empty());

  // Outlook away, an item that is not a mail item, an error while filling it.
  outlook_.start = static_cast<long>(0x80040154);
  EXPECT_EQ(mail.SendEmail(to, 1, nullptr, nullptr, 0, nullptr), -1);
  EXPECT_TRUE(log_.Contains("SendEmail Unable to instantiate Outlook."));
  outlook_ = OutlookScript{};
  outlook_.ownInterface = false;
  // An item without its own interface is left unfilled, yet the call still returns 1 and ends the
  // application.
  EXPECT_EQ(mail.SendEmail(to, 1, "x", nullptr, 0, nullptr), 1);
  EXPECT_EQ(outlook_.calls, (std::vector<std::string>{"start", "item 0", "end"}));
  outlook_ = OutlookScript{};
  outlook_.failAt = "put Subject";
  // An error while filling the item is logged, but SendEmail still returns 1 and ends the
  // application. AddContact returns -1 in the same situation.
  EXPECT_EQ(mail.SendEmail(to, 1, "x", nullptr, 0, nullptr), 1);
  EXPECT_TRUE(log_.Contains("SendMail: Unknown exeption"));
  EXPECT_EQ(outlook_.calls.back(), "end");
}

}  // namespace
