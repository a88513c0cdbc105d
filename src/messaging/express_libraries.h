// The two outside libraries behind the address-book mail client: Simple MAPI
// ("MAPI32.dll", loaded by name and kept) and the Windows Address Book (loaded
// from a path for each contact read and released after it). Windows loads the
// real ones; the native build has neither. The client's rules (which column
// set, what each property becomes, what is logged) stay in CExpressIntf; this
// edge only makes the calls and hands their results over as plain values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "messaging/mapi_values.h"

namespace vm {

// One address-book row, as the library handed it over.
using WabRow = std::vector<MapiProperty>;

// One message for Simple MAPI. Each recipient's text is both its name and its
// address; the attachments are paths.
struct SimpleMessage {
  const char* subject = nullptr;  // nullptr: none
  const char* text = nullptr;     // nullptr: none
  std::vector<const char*> recipients;
  std::vector<const char*> attachments;
};

class ExpressLibraries {
 public:
  virtual ~ExpressLibraries() = default;

  // COM for this thread, from Init to Uninit.
  virtual void StartCom() = 0;
  virtual void EndCom() = 0;

  // "MAPI32.dll" with its entry points; true when it is (or already was) loaded.
  virtual bool LoadMapi() = 0;
  virtual bool MapiLoaded() const = 0;
  virtual void FreeMapi() = 0;
  // The Simple MAPI calls; each answers the library's result (0 is success).
  // A call whose entry point is missing answers a non-zero result.
  virtual uint32_t Logon(uintptr_t& session) = 0;  // a new session, no window, no profile
  virtual uint32_t SendMail(uintptr_t session, const SimpleMessage& message) = 0;  // shown to the user
  virtual uint32_t Logoff(uintptr_t session) = 0;

  // The address book's library, loaded from path (UTF-8).
  virtual bool WabLoaded() const = 0;
  virtual bool LoadWab(const char* path) = 0;
  virtual bool HasWabOpen() const = 0;
  virtual bool FindWabOpen() = 0;
  // Releases the library and forgets WABOpen.
  virtual void FreeWab() = 0;

  // Opens the address book, its personal address book and that container's
  // contents table with the given columns, and reads every row. Everything the
  // library handed out is freed and released before returning. The number of
  // rows read, or -1 when none could be: then error names the step that failed
  // ("Failed to GetRowCount" ...), or stays nullptr when the personal address
  // book turned out not to be a container.
  virtual int ReadPersonalAddressBook(const uint32_t* columns, size_t columnCount, std::vector<WabRow>& rows,
                                      const char*& error) = 0;
};

// The system's libraries (none in the native build).
std::unique_ptr<ExpressLibraries> MakeExpressLibraries();

}  // namespace vm
