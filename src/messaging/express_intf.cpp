/*
 * Adapts the address-book mail client to the mail interface through an ExpressLibraries edge. Init
 * starts COM and loads the MAPI library. GetContactsEntries loads the address-book library for a
 * single read and turns each row's properties into ContactEntry fields. SendEmail opens a Simple
 * MAPI session, hands one message to the client and logs off. COM and the MAPI library stay held
 * from Init until Uninit or destruction, while the address-book library is released after every
 * read; every call that would create or change contacts, tasks or appointments answers
 * MAIL_NOT_SUPPORTED.
 */
#include "messaging/express_intf.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "language/string_table.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/registry.h"
#include "support/text.h"

namespace vm {

namespace {

constexpr int kStrAddressBookFailed = 50035;
// The registry key whose default value InitWab reads under the local-machine root to find the
// address-book library's path.
constexpr const char kWabPathKey[] = "Software\\Microsoft\\WAB\\DLLPath";
constexpr size_t kWabPathMax = 261;  // 260 characters and the terminator

// The columns asked of the personal address book, in this order.
constexpr uint32_t kColumns[] = {
    kPropEntryId,
    0x3001001F,  // display name
    0x3A08001F,  // business telephone number
    0x3A09001F,  // home telephone number
    0x3A1C001F,  // mobile telephone number
    0x3003001F,  // e-mail address
    0x3A15001F,  // postal address
    0x3A24001F,  // business fax number
};

// The contact's field of each string property.
constexpr ContactFieldOf kFields[] = {
    {0x3001, offsetof(ContactEntry, displayName), sizeof(ContactEntry::displayName), false},
    {0x3003, offsetof(ContactEntry, email), sizeof(ContactEntry::email), true},
    {0x3A08, offsetof(ContactEntry, businessPhone), sizeof(ContactEntry::businessPhone), false},
    {0x3A09, offsetof(ContactEntry, homePhone), sizeof(ContactEntry::homePhone), false},
    {0x3A1C, offsetof(ContactEntry, mobilePhone), sizeof(ContactEntry::mobilePhone), false},
    {0x3A15, offsetof(ContactEntry, postalAddress), sizeof(ContactEntry::postalAddress), false},
    {0x3A24, offsetof(ContactEntry, businessFax), sizeof(ContactEntry::businessFax), false},
};

}  // namespace

// The entry id is binary and is stored with its byte length through SetEntryId; every other tag
// goes to StoreContactText together with the kFields table, which pairs each property id with a
// ContactEntry field's offset and size.
void StoreWabProperty(ContactEntry& contact, const MapiProperty& property) {
  if (property.tag == kPropEntryId) {
    SetEntryId(contact.entryId, reinterpret_cast<const uint8_t*>(property.bytes.data()),
               static_cast<uint32_t>(property.bytes.size()));
    return;
  }
  StoreContactText(contact, property, kFields, sizeof kFields / sizeof kFields[0]);
}

// By default the libraries come from MakeExpressLibraries, so each build gets its own edge.
CExpressIntf::CExpressIntf(std::unique_ptr<ExpressLibraries> libraries) : libs_(std::move(libraries)) {}

// Covers an object destroyed without Uninit: both libraries are freed, and COM ends only if this
// object started it.
CExpressIntf::~CExpressIntf() {
  if (libs_ != nullptr) {
    libs_->FreeWab();
    libs_->FreeMapi();
    if (comStarted_) libs_->EndCom();
  }
}

int32_t CExpressIntf::Init() {
  // COM is started once per object; comStarted_ stops a second Init from starting it again and
  // tells Uninit and the destructor whether to end it.
  CMailIntf::Init();
  if (!comStarted_) {
    libs_->StartCom();
    comStarted_ = true;
  }
  // A MAPI library that is already loaded is reused. If loading fails, COM stays started until
  // Uninit, which RefreshContacts calls when Init fails.
  if (!libs_->MapiLoaded() && !libs_->LoadMapi()) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CExpressIntf::Init : failed to load MAPI32.dll\n");
    return -1;
  }
  return 0;
}

int32_t CExpressIntf::Uninit() {
  // The libraries are freed before COM ends.
  libs_->FreeWab();
  libs_->FreeMapi();
  if (comStarted_) {
    libs_->EndCom();
    comStarted_ = false;
  }
  return CMailIntf::Uninit();
}

int32_t CExpressIntf::InitWab() {
  char path[kWabPathMax] = "";
  // The path is the key's default value (an empty value name); without it nothing is loaded.
  if (ReadRegString(path, sizeof path, "", RegRoot::LocalMachine, kWabPathKey) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CExpressIntf::InitWab : failed to get Wab dll path\n");
    return -1;
  }
  // Each step is skipped when it is already done. A library that loads but lacks WABOpen is left
  // loaded here, and GetContactsEntries releases it.
  if (!libs_->WabLoaded() && !libs_->LoadWab(path)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CExpressIntf::InitWab : failed to load Wab dll path = %s\n", path);
    return -1;
  }
  if (!libs_->HasWabOpen() && !libs_->FindWabOpen()) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CExpressIntf::InitWab : failed to load WABOpen\n");
    return -1;
  }
  return 1;
}

int32_t CExpressIntf::GetContactsEntries(ContactArray& out, int32_t& count) {
  // count starts at -1, so every path that does not build a list returns -1 and leaves out
  // untouched.
  count = -1;
  if (InitWab() != 1) {
    Log(0, LOG_TO_FILE | LOG_TO_MSGBOX, "%s", GetStringOrEmpty(kStrAddressBookFailed));
    ReleaseAddressBook();  // a library that loaded without WABOpen is not kept
    return -1;
  }
  std::vector<WabRow> rows;
  const char* error = nullptr;
  const int read = libs_->ReadPersonalAddressBook(kColumns, sizeof kColumns / sizeof kColumns[0], rows, error);
  // A read of zero rows still builds an empty list and returns 0, which RefreshContacts treats as
  // nothing to replace.
  if (read >= 0) {
    ContactArray records;
    // A failed allocation is logged and leaves count at -1; the error report and the library
    // release below still run.
    try {
      records = std::make_shared<std::vector<ContactEntry>>(rows.size(), ContactEntry{});
    } catch (const std::bad_alloc&) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error Malloc contant rows\n");
    }
    if (records) {
      for (size_t r = 0; r < rows.size(); ++r) {
        // Each property is dispatched by its tag, not by its column position; fields that no
        // property fills keep their ContactEntry{} values.
        for (size_t p = 0; p < rows[r].size(); ++p) {
          Log(4, LOG_FILE_AND_DEBUGGER, "%d:%d tag %X\n", static_cast<int>(r), static_cast<int>(p), rows[r][p].tag);
          StoreWabProperty((*records)[r], rows[r][p]);
        }
      }
      out = records;
      count = static_cast<int32_t>(records->size());
    }
  }
  if (error != nullptr) Log(1, LOG_FILE_AND_DEBUGGER, "CExpressIntf::GetContactsEntries Error %s\n", error);
  // The address-book library is released after every read, whether it succeeded or failed.
  ReleaseAddressBook();
  return count;
}

int32_t CExpressIntf::UpdateContact(const ContactEntry&, const char*, const char*, const char*, const char*,
                                    const char*, const char*, const char*) {
  return MAIL_NOT_SUPPORTED;
}

int32_t CExpressIntf::AddContact(const char*, const char*, const char*, const char*, const char*, const char*,
                                 const char*) {
  return MAIL_NOT_SUPPORTED;
}

int32_t CExpressIntf::AddTask(const char*, const TimeFields*) { return MAIL_NOT_SUPPORTED; }

int32_t CExpressIntf::AddAppointment(const char*, const TimeFields&, const char* const*, int) {
  return MAIL_NOT_SUPPORTED;
}

int32_t CExpressIntf::SendEmail(const char* const* recipients, int recipientCount, const char* subject,
                                const char* const* attachments, int attachmentCount, const char* body) {
  // Every attachment is checked before any session is opened, so one unreadable path means nothing
  // is sent.
  for (int i = 0; i < attachmentCount; ++i) {
    if (!FileReadable(attachments[i])) {
      Log(1, LOG_FILE_AND_DEBUGGER, "SendEmail Error the file %s is not accessable\n",
          attachments[i] != nullptr ? attachments[i] : "");
      return -1;
    }
  }
  // A session kept from an earlier send whose Logoff failed is reused here instead of logging on
  // again.
  if (session_ == 0) {
    uintptr_t session = 0;
    const uint32_t r = libs_->Logon(session);
    if (r != 0) {
      Log(1, LOG_FILE_AND_DEBUGGER, "CExpressIntf::SendEmail: MAPILogon failed %u\n", r);
      return -1;
    }
    session_ = session;
  }
  SimpleMessage message;
  message.subject = subject;
  message.text = body;
  // Recipients are capped at kMailRecipientsMax and null entries are skipped; attachments are
  // capped at kMailAttachmentsMax.
  for (int i = 0; i < recipientCount && i < kMailRecipientsMax; ++i) {
    if (recipients[i] != nullptr) message.recipients.push_back(recipients[i]);
  }
  for (int i = 0; i < attachmentCount && i < kMailAttachmentsMax; ++i) message.attachments.push_back(attachments[i]);
  // The client shows the message for the user to finish; what it answers is its own affair.
  libs_->SendMail(session_, message);
  // The session is forgotten only when Logoff succeeds; otherwise it is kept for the next
  // SendEmail.
  if (libs_->Logoff(session_) != 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CExpressIntf::SendEmail: Unknown exception\n");
  } else {
    session_ = 0;
  }
  return 1;
}

void CExpressIntf::ReleaseAddressBook() { libs_->FreeWab(); }

}  // namespace vm
