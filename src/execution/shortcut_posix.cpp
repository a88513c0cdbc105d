// The native build has no shell: its shortcuts are an in-memory table that
// starts empty and that tests fill.
#include "execution/shortcut_memory.h"
#include "support/process_state.h"

namespace vm {

namespace {
MemoryShortcuts& Table() {
  static MemoryShortcuts table;
  return table;
}
const ProcessStateReset kReset([] { Table().Clear(); });
}  // namespace

ShortcutEdge& ShortcutEdge::Default() { return Table(); }

}  // namespace vm
