/*
 * Implements COutlookIntf on two edges. Contacts are read and changed through OutlookMapi, whose
 * property rows become ContactEntry records through kFields, and they need the client's MAPI
 * library loaded by Init. New contacts, tasks, appointments and messages go through
 * OutlookAutomation, where each call starts the application, creates one item, puts its
 * properties, saves or displays it, then releases the item and ends the application. Init and
 * Uninit bracket COM and the library, and the destructor undoes whatever is still held. The
 * profile and store names are looked up at the first contact call and kept until the next Init.
 */
#include "messaging/outlook_intf.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "messaging/mail_factory.h"
#include "support/ascii.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

namespace {

// Under the local machine root, each subkey of this key names an installed mail client.
constexpr const char kMailClientsKey[] = "SOFTWARE\\Clients\\Mail";
// The tags compared with each row's properties to find a contact's short-term and long-term
// identifiers.
constexpr uint32_t kPropEntryIdTag = 0x0FFF0102;
constexpr uint32_t kPropLongTermEntryIdTag = 0x66700102;
// PutSubjectAndBody uses this to decide between a subject alone and a subject plus body.
constexpr size_t kItemSubjectMax = 63;  // characters of a task's or an appointment's subject
// The expansion buffer holds this many characters plus the terminator, and each attachment path is
// cut to one less than this.
constexpr size_t kPathMax = 260;

// The contact's field of each string property; e-mail 1 under its number.
constexpr ContactFieldOf kFields[] = {
    {0x3001, offsetof(ContactEntry, displayName), sizeof(ContactEntry::displayName), false},
    {0x3A08, offsetof(ContactEntry, businessPhone), sizeof(ContactEntry::businessPhone), false},
    {0x3A09, offsetof(ContactEntry, homePhone), sizeof(ContactEntry::homePhone), false},
    {0x3A1C, offsetof(ContactEntry, mobilePhone), sizeof(ContactEntry::mobilePhone), false},
    {0x3A24, offsetof(ContactEntry, businessFax), sizeof(ContactEntry::businessFax), false},
    {0x3A15, offsetof(ContactEntry, postalAddress), sizeof(ContactEntry::postalAddress), false},
    {kNamedEmail1Address, offsetof(ContactEntry, email), sizeof(ContactEntry::email), true},
    {0x3003, offsetof(ContactEntry, altEmail), sizeof(ContactEntry::altEmail), true},
};

// A null and an empty text both count as not given, so either leaves a field out.
bool Given(const char* text) { return text != nullptr && *text != '\0'; }

// UTF-8 as UTF-16 for a property of capacity characters (the terminator included).
std::u16string Wide(const char* text, size_t capacity) { return Utf8ToUtf16(text, capacity - 1); }

// The tag is the identifier shifted into the high 16 bits with the type below, so Unicode(0x3001,
// v) has tag 0x3001 << 16 | kPropTypeUnicode; only the field that matches the type is filled.
MapiProperty Unicode(uint32_t id, const std::u16string& value) { return {id << 16 | kPropTypeUnicode, "", value}; }
MapiProperty String8(uint32_t id, const char* value) { return {id << 16 | kPropTypeString8, value, u""}; }

// A task's or an appointment's text: the subject alone when short, else its
// first 63 characters as the subject and the whole text as the body.
bool PutSubjectAndBody(AutomationItem& item, const char* text) {
  // With a text of 62 UTF-16 units only the subject is set; with 63 or more, the first 63 become
  // the subject and the whole text the body. Because of the &&, the body is not written when the
  // subject fails.
  const std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() < kItemSubjectMax) return item.PutText("Subject", wide);
  return item.PutText("Subject", wide.substr(0, kItemSubjectMax)) && item.PutText("Body", wide);
}

// Whether the registry read of a value failed at its key.
RegStatus ReadValue(const char* subKey, const char* name, std::string& value) {
  // The caller looks at atOpen to tell a subkey that cannot be opened from a value that is
  // missing.
  return Seam<RegistryEdge>::Get().QueryString(RegRoot::LocalMachine, subKey, name, value);
}

}  // namespace

// The class is copied into 64 bytes, so only its start matters; for example "IPF.Contact" becomes
// "IP..Contact" and matches. A null class is never a contacts folder.
bool IsContactsFolderClass(const char* containerClass) {
  if (containerClass == nullptr) return false;
  char cls[64];
  CopyBounded(cls, sizeof cls, containerClass);
  // Only the third character is replaced, and only when more than three characters remain after
  // the copy.
  if (strlen(cls) > 3 && cls[0] == 'I' && cls[1] == 'P') cls[2] = '.';
  return strncmp(cls, "IP..Contact", 11) == 0;
}

// The order of the pushes is the order that ContactChangeValues in outlook_mapi.h promises, so
// reordering them changes what the store receives.
std::vector<MapiProperty> ContactChangeValues(const ContactChange& change, const std::u16string* currentName) {
  std::vector<MapiProperty> values;
  if (Given(change.name)) values.push_back(Unicode(0x3001, Wide(change.name, 64)));
  if (Given(change.email)) {
    std::string shown;
    if (Given(change.name)) {
      // With name "Ann" and e-mail "a@b", the shown text is "Ann (a@b)\n", cut to 259 UTF-16 units
      // below.
      shown = std::string(change.name) + " (" + change.email + ")\n";
    } else if (currentName != nullptr && !currentName->empty()) {
      shown = Utf16ToUtf8(*currentName) + " (" + change.email + ")\n";
    } else {
      shown = change.email;
    }
    // The display name goes as UTF-16, while the address and the original display name both go as
    // the 8-bit e-mail text.
    values.push_back(Unicode(kNamedEmail1DisplayName, Wide(shown.c_str(), 260)));
    values.push_back(String8(kNamedEmail1Address, change.email));
    values.push_back(String8(kNamedEmail1OriginalDisplayName, change.email));
  }
  // Each capacity counts the terminator, so a phone keeps at most 31 characters and the address at
  // most 255.
  const struct {
    const char* value;
    uint32_t id;
    size_t capacity;
  } others[] = {
      {change.businessPhone, 0x3A08, 32}, {change.mobilePhone, 0x3A1C, 32},    {change.homePhone, 0x3A09, 32},
      {change.fax, 0x3A24, 32},           {change.postalAddress, 0x3A15, 256},
  };
  for (const auto& o : others) {
    if (Given(o.value)) values.push_back(Unicode(o.id, Wide(o.value, o.capacity)));
  }
  return values;
}

void StoreMapiContactProperty(ContactEntry& contact, const MapiProperty& property) {
  StoreContactText(contact, property, kFields, sizeof kFields / sizeof kFields[0]);
}

// A null entry adds an empty part, which leaves a lone ';'. A part goes in only while the joined
// length plus its own length stays below capacity, and its ';' then brings the total to at most
// capacity. With capacity 256, a 250-unit list and a 6-unit part, 256 is not below 256, so the
// list ends there.
std::u16string JoinRecipients(const char* const* texts, int count, size_t capacity) {
  std::u16string joined;
  for (int i = 0; i < count && texts != nullptr; ++i) {
    const std::u16string part = Utf8ToUtf16(texts[i] != nullptr ? texts[i] : "");
    if (joined.size() + part.size() >= capacity) break;
    joined += part + u";";
  }
  return joined;
}

// The fields are read as years since 1900 and months from 0. For 1 January 1970 at 00:00 the steps
// give daysSince1970 = 0, so the result is 25569.0.
double ToOleDate(const TimeFields& time) {
  const int64_t year = static_cast<int64_t>(time.year) + 1900;
  if (year < 1900) return 0;
  // Days from the civil date (month and day normalised as the calendar does).
  int64_t y = year + time.mon / 12;
  int64_t m = time.mon % 12;
  if (m < 0) {
    m += 12;
    --y;
  }
  // Counting from March puts February's leap day at the end of the year, so (153 * mp + 2) / 5
  // gives each month's first day without leap-year cases.
  const int64_t mp = (m + 10) % 12;  // March = 0
  const int64_t yy = m < 2 ? y - 1 : y;
  // The subtraction makes the division round down for years before 0, so each 400-year era starts
  // at a multiple of 400.
  const int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  const int64_t yoe = yy - era * 400;
  // The day of the month is not range-checked: day 32 simply counts into the next month.
  const int64_t doy = (153 * mp + 2) / 5 + time.mday - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysSince1970 = era * 146097 + doe - 719468;
  constexpr int64_t k1899To1970 = 25569;  // 30 December 1899 to 1 January 1970
  // Seconds are ignored; 12:30 gives 750 / 1440, about 0.5208 of a day.
  const double minutes = static_cast<double>(time.hour) * 60 + time.min;
  return static_cast<double>(daysSince1970 + k1899To1970) + minutes / 1440.0;
}

COutlookIntf::COutlookIntf(std::unique_ptr<OutlookMapi> mapi, std::unique_ptr<OutlookAutomation> automation)
    : mapi_(std::move(mapi)), automation_(std::move(automation)) {}

// COM is ended only when Init started it and Uninit has not already ended it.
COutlookIntf::~COutlookIntf() {
  if (mapi_ != nullptr) {
    if (mapi_->Loaded()) mapi_->Unload();
    if (comStarted_) mapi_->EndCom();
  }
}

// The default mailer's name picks the one subkey of kMailClientsKey whose name matches it,
// ignoring case. DLLPathEx is read first and DLLPath is the fallback. Environment variables are
// then expanded, and the unexpanded path is kept when expansion fails.
int32_t COutlookIntf::LoadClientMapi() {
  char defaultName[64] = "";
  if (GetDefaultMailerName(defaultName, sizeof defaultName) != 0) return -1;
  std::vector<std::string> clients;
  if (!Seam<RegistryEdge>::Get().ListSubKeys(RegRoot::LocalMachine, kMailClientsKey, clients).ok()) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open  Mail Key\n");
    return -1;
  }
  for (const std::string& client : clients) {
    if (!EqualsNoCase(client.c_str(), defaultName)) {
      Log(3, LOG_FILE_AND_DEBUGGER, "Mailer %s is not the defualt %s\n", client.c_str(), defaultName);
      continue;
    }
    const std::string subKey = std::string(kMailClientsKey) + "\\" + client;
    std::string path;
    RegStatus status = ReadValue(subKey.c_str(), "DLLPathEx", path);
    // When the client's own subkey cannot be opened, reading DLLPath from it would fail as well,
    // so the call gives up at once.
    if (!status.ok() && status.atOpen) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open Default Mail Key\n");
      return -1;
    }
    if (!status.ok()) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to get the DLLPathEx trying DLLPath\n");
      if (!ReadValue(subKey.c_str(), "DLLPath", path).ok()) {
        Log(1, LOG_FILE_AND_DEBUGGER, "Failed to get the DLLPath\n");
        return -1;
      }
    }
    char expanded[kPathMax + 1] = "";
    if (Seam<RegistryEdge>::Get().ExpandEnvironment(path.c_str(), expanded, sizeof expanded)) path = expanded;
    // A library that is already loaded counts as success and is not loaded a second time.
    if (mapi_->Loaded()) return 1;
    switch (mapi_->Load(path.c_str())) {
      case OutlookMapi::LoadResult::Loaded:
        return 1;
      case OutlookMapi::LoadResult::LoadFailed:
        Log(1, LOG_FILE_AND_DEBUGGER, "Faild to Load %s\n", path.c_str());
        Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Load the MAPI lib\n");
        return -1;
      case OutlookMapi::LoadResult::MissingEntryPoint:
        Log(1, LOG_FILE_AND_DEBUGGER, "Faild to GetProcAddress \n");
        return -1;
      case OutlookMapi::LoadResult::InitializeFailed:
        Log(1, LOG_FILE_AND_DEBUGGER, "MAPIInitialize failed for %s\n", path.c_str());
        return -1;
    }
  }
  Log(1, LOG_FILE_AND_DEBUGGER, "No key for the default mailer %s\n", defaultName);
  return -1;
}

// The comStarted_ flag keeps StartCom to once per Init and Uninit pair. Clearing the names makes
// the next contact call ask for the default storage again. The result comes from Loaded, since
// LoadClientMapi only logs its failures.
int32_t COutlookIntf::Init() {
  CMailIntf::Init();
  if (!comStarted_) {
    mapi_->StartCom();
    comStarted_ = true;
  }
  profileName_.clear();
  storeName_.clear();
  LoadClientMapi();
  return mapi_->Loaded() ? 1 : -1;
}

int32_t COutlookIntf::Uninit() {
  CMailIntf::Uninit();
  if (mapi_->Loaded()) mapi_->Unload();
  if (comStarted_) {
    mapi_->EndCom();
    comStarted_ = false;
  }
  return 1;
}

int32_t COutlookIntf::GetContactsEntries(ContactArray& out, int32_t& count) {
  count = -1;
  // GetDefaultStorage may have filled part of the name before failing, so the name is cleared to
  // make the next call try again.
  if (profileName_.empty() && !mapi_->GetDefaultStorage(profileName_, storeName_)) {
    profileName_.clear();
    Log(1, LOG_FILE_AND_DEBUGGER, "COutlookIntf::GetContactsEntries GetDefaultStorage failed\n");
    return -1;
  }
  std::vector<std::vector<MapiProperty>> rows;
  if (mapi_->ReadContacts(profileName_, storeName_, rows) < 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "COutlookIntf::GetContactsEntries GetEntries\n");
    return -1;
  }
  // out receives the records only after every row is converted, so each failure leaves out and its
  // previous contents untouched.
  auto records = std::make_shared<std::vector<ContactEntry>>(rows.size(), ContactEntry{});
  for (size_t r = 0; r < rows.size(); ++r) {
    ContactEntry& contact = (*records)[r];
    const MapiProperty* shortId = nullptr;
    const MapiProperty* longTermId = nullptr;
    // When a row holds the same tag more than once, the last one wins.
    for (const MapiProperty& p : rows[r]) {
      if (p.tag == kPropEntryIdTag) shortId = &p;
      if (p.tag == kPropLongTermEntryIdTag) longTermId = &p;
      StoreMapiContactProperty(contact, p);
    }
    // The long-term identifier opens the contact in later sessions too.
    const MapiProperty* id = longTermId != nullptr ? longTermId : shortId;
    // A row with neither identifier leaves entryId as the value-initialised ContactEntry set it.
    if (id != nullptr) {
      SetEntryId(contact.entryId, reinterpret_cast<const uint8_t*>(id->bytes.data()),
                 static_cast<uint32_t>(id->bytes.size()));
    }
  }
  out = records;
  count = static_cast<int32_t>(records->size());
  return 1;
}

// A null argument leaves that field unchanged. The edge's 1 or -1 is returned as it is.
int32_t COutlookIntf::UpdateContact(const ContactEntry& contact, const char* name, const char* email,
                                    const char* businessPhone, const char* mobilePhone, const char* homePhone,
                                    const char* fax, const char* postalAddress) {
  if (profileName_.empty() && !mapi_->GetDefaultStorage(profileName_, storeName_)) {
    profileName_.clear();
    Log(1, LOG_FILE_AND_DEBUGGER, "COutlookIntf::UpdateContact GetDefaultStorage failed\n");
    return -1;
  }
  ContactChange change;
  change.name = name;
  change.email = email;
  change.businessPhone = businessPhone;
  change.mobilePhone = mobilePhone;
  change.homePhone = homePhone;
  change.fax = fax;
  change.postalAddress = postalAddress;
  return mapi_->UpdateContact(profileName_, storeName_, contact.entryId, change);
}

int32_t COutlookIntf::AddContact(const char* name, const char* email, const char* businessPhone,
                                 const char* mobilePhone, const char* homePhone, const char* fax,
                                 const char* postalAddress) {
  // The name is required because it becomes the contact's FullName.
  if (!Given(name)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Name Must be assigned\n");
    return -1;
  }
  // StartApplication returns 0 on success and an error code otherwise.
  if (automation_->StartApplication() != 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Unable to instantiate Outlook.\n");
    return -1;
  }
  std::unique_ptr<AutomationItem> item = automation_->CreateItem(kOlContactItem);
  // Each put runs only while ok is still true. After the first failure the rest are skipped, but
  // the item is still released and the application ended.
  bool ok = item != nullptr && item->PutText("FullName", Wide(name, 64));
  if (ok && Given(email)) {
    ok = item->PutText("Email1Address", Wide(email, 128)) && item->PutText("Email1AddressType", u"SMTP");
  }
  const struct {
    const char* property;
    const char* value;
    size_t capacity;
  } fields[] = {
      {"BusinessTelephoneNumber", businessPhone, 32},
      {"HomeTelephoneNumber", homePhone, 32},
      {"MobileTelephoneNumber", mobilePhone, 32},
      {"HomeAddress", postalAddress, 256},
      {"BusinessFaxNumber", fax, 32},
  };
  for (const auto& f : fields) {
    if (ok && Given(f.value)) ok = item->PutText(f.property, Wide(f.value, f.capacity));
  }
  ok = ok && item->Save();  // stored in the contacts folder without being shown
  // The item is released before EndApplication, so its reference is gone before the application's.
  item.reset();
  automation_->EndApplication();
  if (!ok) {
    Log(1, LOG_FILE_AND_DEBUGGER, " COutlookIntf::AddContact Unknown exception\n");
    return -1;
  }
  return 1;
}

int32_t COutlookIntf::AddTask(const char* text, const TimeFields* due) {
  if (!Given(text)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Task string be assigned\n");
    return -1;
  }
  const long started = automation_->StartApplication();
  if (started != 0) {
    // The start result is logged in hexadecimal to show the COM error code.
    Log(1, LOG_FILE_AND_DEBUGGER, "Unable to instantiate Outlook.0x%X\n", static_cast<unsigned>(started));
    return -1;
  }
  std::unique_ptr<AutomationItem> item = automation_->CreateItem(kOlTaskItem);
  bool ok = item != nullptr && PutSubjectAndBody(*item, text);
  if (ok && due != nullptr) ok = item->PutDate("DueDate", ToOleDate(*due));
  ok = ok && item->Display();  // the user saves or discards it in Outlook
  item.reset();
  automation_->EndApplication();
  if (!ok) {
    Log(1, LOG_FILE_AND_DEBUGGER, "COutlookIntf::AddTask Unknown exception\n");
    return -1;
  }
  return 1;
}

int32_t COutlookIntf::AddAppointment(const char* subject, const TimeFields& start, const char* const* attendees,
                                     int attendeeCount) {
  // A day of the month of 0 means no start time was given, and the appointment is refused.
  if (start.mday == 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Error in the Appoiment day setting\n");
    return -1;
  }
  const double when = ToOleDate(start);
  // A date of 0 (a year before 1900) is only logged; the call goes on and writes it.
  if (when == 0) Log(1, LOG_FILE_AND_DEBUGGER, "Error in the day setting\n");
  if (automation_->StartApplication() != 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Unable to instantiate Outlook.\n");
    return -1;
  }
  std::unique_ptr<AutomationItem> item = automation_->CreateItem(kOlAppointmentItem);
  bool ok = item != nullptr;
  if (ok && Given(subject)) ok = PutSubjectAndBody(*item, subject);
  ok = ok && item->PutDate("Start", when);
  // The default capacity of 256 applies to the attendee list.
  if (ok && attendeeCount > 0) ok = item->PutText("RequiredAttendees", JoinRecipients(attendees, attendeeCount));
  ok = ok && item->Display();  // the user sends the invitation or saves it in Outlook
  item.reset();
  automation_->EndApplication();
  if (!ok) {
    Log(1, LOG_FILE_AND_DEBUGGER, "COutlookIntf::AddAppointment: Unknown exception\n");
    return -1;
  }
  return 1;
}

int32_t COutlookIntf::SendEmail(const char* const* recipients, int recipientCount, const char* subject,
                                const char* const* attachments, int attachmentCount, const char* body) {
  for (int i = 0; i < attachmentCount; ++i) {
    // A null list or an empty path drops every attachment but still sends the message, while an
    // unreadable file stops the call before Outlook is started.
    if (attachments == nullptr || !Given(attachments[i])) {
      Log(1, LOG_FILE_AND_DEBUGGER, "SendEmail send to without attachment\n");
      attachmentCount = 0;
      break;
    }
    if (!FileReadable(attachments[i])) {
      Log(1, LOG_FILE_AND_DEBUGGER, "SendEmail Error the file %s is not accessable\n", attachments[i]);
      return -1;
    }
  }
  if (automation_->StartApplication() != 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "SendEmail Unable to instantiate Outlook.\n");
    return -1;
  }
  std::unique_ptr<AutomationItem> item = automation_->CreateItem(kOlMailItem);
  bool ok = item != nullptr;
  // An item without the mail item interface is released and the call returns 1 without showing
  // anything. A null item falls through with ok false.
  if (ok && !item->HasOwnInterface()) {
    item.reset();
    automation_->EndApplication();
    return 1;  // not a mail item: nothing to show
  }
  if (ok && recipientCount > 0) ok = item->PutText("To", JoinRecipients(recipients, recipientCount));
  if (ok && Given(subject)) ok = item->PutText("Subject", Wide(subject, 64));
  if (ok && Given(body)) ok = item->PutText("Body", Utf8ToUtf16(body));
  if (ok && attachmentCount > 0) {
    bool present = false;
    ok = item->OpenAttachments(present);
    // When the item has no attachments collection, none are added and ok stays true.
    for (int i = 0; ok && present && i < attachmentCount; ++i) {
      ok = item->AddAttachment(Wide(attachments[i], kPathMax));
    }
  }
  ok = ok && item->Display();  // the user sends it from Outlook's window
  item.reset();
  automation_->EndApplication();
  if (!ok) Log(1, LOG_FILE_AND_DEBUGGER, "SendMail: Unknown exeption\n");
  // Once Outlook has started, the result is 1 even when a step failed; the failure is only logged.
  return 1;
}

}  // namespace vm
