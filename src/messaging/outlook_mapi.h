// Extended MAPI as the Outlook client uses it for contacts: the client's own
// MAPI library loaded and initialised, the default profile and its default
// store found, the contacts folder's table read, and one contact's message
// changed. Each read and each change opens its own session and store and closes
// them before returning. Windows makes the calls; the native build has no MAPI.
// The rules of what a row becomes and what a change writes stay with the client
// (outlook_intf.h); this edge walks the store and logs its own steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arguments/contacts.h"
#include "messaging/mapi_values.h"

namespace vm {

// The address property set's named properties, by number. In the rows handed
// over and in the changes handed in, a named property's tag carries its number
// in place of the identifier the store assigned to it.
inline constexpr uint32_t kNamedEmail1Address = 0x8083;
inline constexpr uint32_t kNamedEmail1DisplayName = 0x8080;
inline constexpr uint32_t kNamedEmail1OriginalDisplayName = 0x8084;

// What a contact change sets; nullptr leaves a field as it is.
struct ContactChange {
  const char* name = nullptr;
  const char* email = nullptr;
  const char* businessPhone = nullptr;
  const char* mobilePhone = nullptr;
  const char* homePhone = nullptr;
  const char* fax = nullptr;
  const char* postalAddress = nullptr;
};

class OutlookMapi {
 public:
  enum class LoadResult { Loaded, LoadFailed, MissingEntryPoint, InitializeFailed };

  virtual ~OutlookMapi() = default;

  // COM for this thread, from Init to Uninit.
  virtual void StartCom() = 0;
  virtual void EndCom() = 0;

  virtual bool Loaded() const = 0;
  // Loads the library at path (UTF-8), resolves its seven entry points and
  // initialises MAPI; on any failure the library is freed again.
  virtual LoadResult Load(const char* path) = 0;
  // Uninitialises MAPI and frees the library.
  virtual void Unload() = 0;

  // The default profile's name and the name of its default store.
  virtual bool GetDefaultStorage(std::string& profile, std::string& store) = 0;
  // The contents table of the contacts folder, with the ten columns the client
  // reads: the rows, or -1 when they cannot be read.
  virtual int ReadContacts(const std::string& profile, const std::string& store,
                           std::vector<std::vector<MapiProperty>>& rows) = 0;
  // Opens the contact's message by its identifier and writes the change: 1 or -1.
  virtual int UpdateContact(const std::string& profile, const std::string& store, const EntryId& contact,
                            const ContactChange& change) = 0;
};

// The system's MAPI (none in the native build).
std::unique_ptr<OutlookMapi> MakeOutlookMapi();

// Whether a folder's container class makes it a contacts folder: a class of
// more than three characters that begins with "IP" has its third character read
// as '.', and the first eleven characters must then be "IP..Contact".
bool IsContactsFolderClass(const char* containerClass);

// The property values a change writes to a contact's message, in order: the
// display name, the e-mail's three named properties (the e-mail 1 display name
// built from the name, else from currentName, else the e-mail alone), the phones,
// the fax and the postal address. At most 20.
std::vector<MapiProperty> ContactChangeValues(const ContactChange& change, const std::u16string* currentName);

// Stores one property of a contacts-table row into the contact: display name,
// phones, fax, postal address, e-mail 1 (email) and PR_EMAIL_ADDRESS (altEmail),
// both e-mails without a directory prefix; the identifier is set by the caller.
void StoreMapiContactProperty(ContactEntry& contact, const MapiProperty& property);

}  // namespace vm
