// Bytes as an update list, walked with steps that install nothing: every step
// the walk asks for must come in the order the list's layout allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/log.h"
#include "webagent/update_list.h"
#include "webagent/version_compare.h"

namespace {

class CheckingSteps final : public vm::UpdateListSteps {
 public:
  bool SectionApplies(bool, const char* version) override {
    if (inFiles_) abort();
    // Versions compare the same both ways round.
    const int a = vm::CompareVersions(version, "2009.05"), b = vm::CompareVersions("2009.05", version);
    if ((a > 0) != (b < 0) || (a == 0) != (b == 0)) abort();
    return a > 0;
  }
  int BeginFiles(int count) override {
    inFiles_ = true;
    files_ = 0;
    return count > 10 ? -1 : 1;
  }
  int FileListed(const char* localName, const char* webPath, const char*) override {
    if (!inFiles_ || localName == nullptr || webPath == nullptr) abort();
    return ++files_ > 10 ? -1 : 1;
  }
  int SectionEnded(bool, const char*) override {
    if (!inFiles_) abort();
    inFiles_ = false;
    return 1;
  }
  void SectionAbandoned() override { inFiles_ = false; }

 private:
  bool inFiles_ = false;
  int files_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::SetDebugLevel(-1);
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckingSteps steps;
  vm::WalkUpdateList(text, "fuzz", steps);
  return 0;
}
