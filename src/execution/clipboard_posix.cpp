// The native build has no clipboard of its own: its clipboard is an in-memory one
// that starts empty and that tests fill.
#include "execution/clipboard_memory.h"
#include "support/process_state.h"

namespace vm {

namespace {
MemoryClipboard& Board() {
  static MemoryClipboard board;
  return board;
}
const ProcessStateReset kReset([] { Board().Clear(); });
}  // namespace

ClipboardEdge& ClipboardEdge::Default() { return Board(); }

}  // namespace vm
