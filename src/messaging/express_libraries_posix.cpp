// The native build has neither library: the address-book client cannot start here.
#include "messaging/express_libraries.h"

namespace vm {

namespace {

// Stands in for both libraries where neither exists: every load or lookup answers false and each
// Simple MAPI call answers a non-zero result. As a result, CExpressIntf::Init fails and
// RefreshContacts gets no interface from this client.
class NoLibraries final : public ExpressLibraries {
 public:
  void StartCom() override {}
  void EndCom() override {}
  bool LoadMapi() override { return false; }
  bool MapiLoaded() const override { return false; }
  void FreeMapi() override {}
  uint32_t Logon(uintptr_t&) override { return 1; }
  uint32_t SendMail(uintptr_t, const SimpleMessage&) override { return 1; }
  uint32_t Logoff(uintptr_t) override { return 1; }
  bool WabLoaded() const override { return false; }
  bool LoadWab(const char*) override { return false; }
  bool HasWabOpen() const override { return false; }
  bool FindWabOpen() override { return false; }
  void FreeWab() override {}
  // The read reports the same step name that a failed open would, and hands back no rows.
  int ReadPersonalAddressBook(const uint32_t*, size_t, std::vector<WabRow>&, const char*& error) override {
    error = "Failed to open wab";
    return -1;
  }
};

}  // namespace

std::unique_ptr<ExpressLibraries> MakeExpressLibraries() { return std::make_unique<NoLibraries>(); }

}  // namespace vm
