// The contacts that typed names are resolved against. The argument verifiers only
// need to look a person up by name; the mail-client interface owns the cached
// list, implements ContactLookup and is put in place by the program's start-up,
// so this module does not depend on it. Until then there is no contact list.
#pragma once

#include <cstdint>

#include "language/parse_session.h"

namespace vm {

// The mail client's identifier of a contact, stored inline.
struct EntryId {
  uint32_t length;  // valid bytes, 0..128
  uint8_t bytes[128];
};

// One cached contact, laid out as "\Contacts.bin" stores it. Text fields are
// NUL-terminated UTF-8, cut at their size - 1.
struct ContactEntry {
  EntryId entryId;
  char displayName[64];
  char email[128];
  char altEmail[128];
  char businessPhone[32];
  char mobilePhone[32];
  char homePhone[32];
  char businessFax[32];
  char postalAddress[256];  // lines separated by CR LF
};
static_assert(sizeof(ContactEntry) == 836, "Contacts.bin records are 836 bytes");

// Contacts asked for when a name is typed.
inline constexpr int kContactMatchMax = 5;

class ContactLookup {
 public:
  virtual ~ContactLookup() = default;
  // Fills out with up to capacity contacts whose display name contains name
  // (letter case ignored), in list order. The number found, or -1 when there is
  // no contact list at all.
  virtual int EntriesGetEntryByName(const char* name, const ContactEntry** out, int capacity) = 0;
};

// lookup's EntriesGetEntryByName, for a name as typed in a sentence: a name with
// a possessive ending ("ann's", "ann’s", "james'") that finds no contact is
// looked up once more without that ending ("what is ann's phone number").
int FindContactsByName(ContactLookup& lookup, const char* name, const ContactEntry** out, int capacity);

// Resolves name to one contact (copied into contact): 1, or 0 when there is no
// mail interface (no message), no contact matches (string 50066 in result) or
// the user cancels the choice among several (string 50004 in result).
int FindContact(const char* name, ContactEntry& contact, ExecResult& result);

}  // namespace vm
