// The mail interface of Microsoft Outlook. Contacts are read and changed
// through Extended MAPI with the client's own MAPI library; new contacts,
// tasks, appointments and messages are made through Outlook's automation
// object model, saved (contacts) or shown in Outlook's window for the user to
// finish (the others).
#pragma once

#include <memory>
#include <string>

#include "messaging/mail_intf.h"
#include "messaging/outlook_automation.h"
#include "messaging/outlook_mapi.h"

namespace vm {

class COutlookIntf : public CMailIntf {
 public:
  explicit COutlookIntf(std::unique_ptr<OutlookMapi> mapi = MakeOutlookMapi(),
                        std::unique_ptr<OutlookAutomation> automation = MakeOutlookAutomation());
  ~COutlookIntf() override;

  // 1 when the client's MAPI library is loaded, negative otherwise.
  int32_t Init() override;
  int32_t Uninit() override;
  int32_t GetContactsEntries(ContactArray& out, int32_t& count) override;
  int32_t UpdateContact(const ContactEntry& contact, const char* name, const char* email, const char* businessPhone,
                        const char* mobilePhone, const char* homePhone, const char* fax,
                        const char* postalAddress) override;
  int32_t AddContact(const char* name, const char* email, const char* businessPhone, const char* mobilePhone,
                     const char* homePhone, const char* fax, const char* postalAddress) override;
  int32_t AddTask(const char* text, const TimeFields* due) override;
  // A start time whose day of the month is 0 counts as none.
  int32_t AddAppointment(const char* subject, const TimeFields& start, const char* const* attendees,
                         int attendeeCount) override;
  int32_t SendEmail(const char* const* recipients, int recipientCount, const char* subject,
                    const char* const* attachments, int attachmentCount, const char* body) override;

  // The default mail client's MAPI library, found through its subkey of
  // "SOFTWARE\Clients\Mail": 1, or -1 (logged).
  int32_t LoadClientMapi();

  const std::string& ProfileName() const { return profileName_; }
  const std::string& StoreName() const { return storeName_; }

 private:
  std::unique_ptr<OutlookMapi> mapi_;
  std::unique_ptr<OutlookAutomation> automation_;
  std::string profileName_;  // found at the first contact read or change, then kept
  std::string storeName_;
  bool comStarted_ = false;
};

// The recipients as one text for Outlook, each followed by ';' ("a;b;c;"): a
// part is added while the length so far plus its length stays below capacity;
// the first that does not fit ends the list.
std::u16string JoinRecipients(const char* const* texts, int count, size_t capacity = 256);

// The calendar time as an OLE Automation date (days since 30 December 1899, the
// time of day as the fraction); 0 for a year before 1900.
double ToOleDate(const TimeFields& time);

}  // namespace vm
