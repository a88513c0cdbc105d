// "\Contacts.bin": the cached contacts between runs, the records one after
// another exactly as ContactEntry lays them out, with no header; the count is
// the file's size divided by 836.
#pragma once

#include <cstdint>

#include "messaging/mail_intf.h"

namespace vm {

// The records of path into out: their number (0, with an empty list, when there
// is no file), or -1 (logged) when it cannot be read or its size is no multiple
// of a record.
int ReadContactCache(const char* path, ContactArray& out);

// Writes the first count records of list whole: count, or -1 (logged).
int WriteContactCache(const char* path, const std::vector<ContactEntry>& list, int32_t count);

// The contacts of the mail client in place of the cache: the interface is made
// (and started) when there is none; only a successful read replaces the cache,
// the interface's list and the file. The interface in place, or nullptr.
CMailIntf* RefreshContacts();

// The program's mail interface (nullptr until one is made), and the cached list
// read at start-up, attached to the interface when it is made.
CMailIntf* MailInterface();
void SetMailInterface(std::unique_ptr<CMailIntf> intf);
ContactArray& CachedContacts();

// Typed names resolved against the mail interface's list, or against the cached
// list while there is no interface yet.
class ProgramContacts final : public ContactLookup {
 public:
  int EntriesGetEntryByName(const char* name, const ContactEntry** out, int capacity) override;
};

}  // namespace vm
