// The one object through which the program speaks to the user's mail client,
// and the cached contact list it carries. The base class answers every client
// operation with MAIL_NOT_SUPPORTED; the clients (the address book with Simple
// MAPI, Outlook) derive from it. The list is what typed names are resolved
// against: the interface is the program's ContactLookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "arguments/contacts.h"
#include "arguments/time_parser.h"

namespace vm {

// What a client answers for an operation it does not offer.
inline constexpr int32_t MAIL_NOT_SUPPORTED = -123;
inline constexpr int kMailRecipientsMax = 10;
inline constexpr int kMailAttachmentsMax = 16;
// The subject a client is shown, at most this many characters.
inline constexpr size_t kMailSubjectMax = 63;

// The cached contacts. The program's list and the interface's list are one
// array, shared, never copied.
using ContactArray = std::shared_ptr<std::vector<ContactEntry>>;

class CMailIntf : public ContactLookup {
 public:
  ~CMailIntf() override = default;

  virtual int32_t Init();
  virtual int32_t Uninit();
  // The client's contacts into out (count records): positive on success.
  virtual int32_t GetContactsEntries(ContactArray& out, int32_t& count);
  virtual int32_t UpdateContact(const ContactEntry& contact, const char* name, const char* email,
                                const char* businessPhone, const char* mobilePhone, const char* homePhone,
                                const char* fax, const char* postalAddress);
  virtual int32_t AddContact(const char* name, const char* email, const char* businessPhone, const char* mobilePhone,
                             const char* homePhone, const char* fax, const char* postalAddress);
  // due may be absent (nullptr).
  virtual int32_t AddTask(const char* text, const TimeFields* due);
  virtual int32_t AddAppointment(const char* subject, const TimeFields& start, const char* const* attendees,
                                 int attendeeCount);
  virtual int32_t SendEmail(const char* const* recipients, int recipientCount, const char* subject,
                            const char* const* attachments, int attachmentCount, const char* body);
  // Builds the subject line and the body from subject and text, then SendEmail.
  virtual int32_t ComposeAndSend(const char* const* recipients, int recipientCount, const char* subject,
                                 const char* const* attachments, int attachmentCount, const char* text);
  int EntriesGetEntryByName(const char* name, const ContactEntry** out, int capacity) override;
  virtual const ContactEntry* EntriesGetEntryById(const EntryId& id);
  virtual void ReleaseAddressBook() {}

  void SetEntries(int32_t count, ContactArray list);
  const char* GetMailerName() const { return mailerName; }
  void SetMailerName(const char* name);

  int32_t entryCount = 0;
  ContactArray entries;
  char mailerName[64] = "";
};

// The contact's card for the user: name, addresses, phones, fax and postal
// address, one labelled line each. Appends to out (capacity bytes in all, its
// text so far kept); the number of characters appended.
int FormatContact(const ContactEntry& contact, char* out, size_t capacity);

// Stores length bytes as target's identifier: 1, or -1 (logged, identifier
// emptied) when length is above 128.
int SetEntryId(EntryId& target, const uint8_t* bytes, uint32_t length);
// 0 when equal; else the difference of the lengths, or of the first differing byte.
int CompareEntryIds(const EntryId& a, const EntryId& b);

// An Exchange directory address ("/o=Org/ou=Site/cn=Recipients/cn=jsmith") keeps
// only what follows "recipients/cn=" (any case); other texts stay as they are.
void StripRecipientPrefix(char* field);

// Whether path names a file that opens for reading (what a client can attach).
bool FileReadable(const char* path);

// Copies text into a contact's field of capacity bytes, cut at capacity - 1 and
// zero-filled behind it (nullptr leaves the field empty).
void SetContactField(char* field, size_t capacity, const char* text);

}  // namespace vm
