// The native build has no Outlook: the application object cannot be made.
#include "messaging/outlook_automation.h"

namespace vm {

namespace {

constexpr long kClassNotRegistered = static_cast<long>(0x80040154);

class NoOutlook final : public OutlookAutomation {
 public:
  long StartApplication() override { return kClassNotRegistered; }
  std::unique_ptr<AutomationItem> CreateItem(OutlookItemType) override { return nullptr; }
  void EndApplication() override {}
};

}  // namespace

std::unique_ptr<OutlookAutomation> MakeOutlookAutomation() { return std::make_unique<NoOutlook>(); }

}  // namespace vm
