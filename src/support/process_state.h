// Process-wide state (the stores, the settings record, the log's level and path,
// caches) is kept by the module that owns it. Each such module registers one
// function that puts its state back to how the process starts, next to the state
// itself:
//
//   const ProcessStateReset kReset([] { g_count = 0; g_table.reset(); });
//
// ResetProcessState() runs them all; the tests run it before every test, so
// that no test sees what another one left behind, in whatever order they run.
// A module whose code is not linked in has no state to reset and registers nothing.
#pragma once

namespace vm {

class ProcessStateReset {
 public:
  using Fn = void (*)();
  explicit ProcessStateReset(Fn reset);
};

void ResetProcessState();

}  // namespace vm
