#include "support/process_state.h"

#include <vector>

namespace vm {

namespace {
// Filled while static objects are constructed, in whatever order the linker
// chose; a function-level static exists before its first use.
std::vector<ProcessStateReset::Fn>& Resets() {
  static std::vector<ProcessStateReset::Fn> resets;
  return resets;
}
}  // namespace

ProcessStateReset::ProcessStateReset(Fn reset) {
  if (reset != nullptr) Resets().push_back(reset);
}

void ResetProcessState() {
  for (ProcessStateReset::Fn reset : Resets()) reset();
}

}  // namespace vm
