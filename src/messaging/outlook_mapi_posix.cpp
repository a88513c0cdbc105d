// The native build has no MAPI: the client's library never loads.
#include "messaging/outlook_mapi.h"

namespace vm {

namespace {

// Every query here fails. Loaded always returns false and Load returns LoadFailed, so Init returns
// -1, and contact reads and updates return -1 once GetDefaultStorage fails.
class NoMapi final : public OutlookMapi {
 public:
  void StartCom() override {}
  void EndCom() override {}
  bool Loaded() const override { return false; }
  LoadResult Load(const char*) override { return LoadResult::LoadFailed; }
  void Unload() override {}
  bool GetDefaultStorage(std::string&, std::string&) override { return false; }
  int ReadContacts(const std::string&, const std::string&, std::vector<std::vector<MapiProperty>>&) override {
    return -1;
  }
  int UpdateContact(const std::string&, const std::string&, const EntryId&, const ContactChange&) override {
    return -1;
  }
};

}  // namespace

// This is the default first argument of COutlookIntf's constructor, and each call makes a new
// instance.
std::unique_ptr<OutlookMapi> MakeOutlookMapi() { return std::make_unique<NoMapi>(); }

}  // namespace vm
