// The mail interface of Outlook Express and Windows Mail: contacts read from the
// Windows Address Book, mail handed to the client's compose window through
// Simple MAPI. Contacts, tasks and appointments cannot be made or changed
// through this client.
#pragma once

#include <memory>

#include "messaging/express_libraries.h"
#include "messaging/mail_intf.h"

namespace vm {

// Property tags of the address book's rows.
inline constexpr uint32_t kPropEntryId = 0x0FFF0102;

class CExpressIntf : public CMailIntf {
 public:
  explicit CExpressIntf(std::unique_ptr<ExpressLibraries> libraries = MakeExpressLibraries());
  ~CExpressIntf() override;

  int32_t Init() override;
  int32_t Uninit() override;
  int32_t GetContactsEntries(ContactArray& out, int32_t& count) override;
  int32_t UpdateContact(const ContactEntry& contact, const char* name, const char* email, const char* businessPhone,
                        const char* mobilePhone, const char* homePhone, const char* fax,
                        const char* postalAddress) override;
  int32_t AddContact(const char* name, const char* email, const char* businessPhone, const char* mobilePhone,
                     const char* homePhone, const char* fax, const char* postalAddress) override;
  int32_t AddTask(const char* text, const TimeFields* due) override;
  int32_t AddAppointment(const char* subject, const TimeFields& start, const char* const* attendees,
                         int attendeeCount) override;
  int32_t SendEmail(const char* const* recipients, int recipientCount, const char* subject,
                    const char* const* attachments, int attachmentCount, const char* body) override;
  void ReleaseAddressBook() override;

  // The address book's library with WABOpen: 1, or -1 (logged).
  int32_t InitWab();

  // The Simple MAPI session open at the moment (0: none).
  uintptr_t Session() const { return session_; }

 private:
  std::unique_ptr<ExpressLibraries> libs_;
  uintptr_t session_ = 0;
  bool comStarted_ = false;
};

// Stores one property of an address-book row into the contact its tag names;
// other tags are ignored.
void StoreWabProperty(ContactEntry& contact, const MapiProperty& property);

}  // namespace vm
