// No cursor in the native build.
#include "execution/wait_cursor_edge.h"

namespace vm {

namespace {

class NoCursor final : public WaitCursorEdge {
 public:
  void Show() override {}
  void Restore() override {}
};

}  // namespace

WaitCursorEdge& WaitCursorEdge::Default() {
  static NoCursor edge;
  return edge;
}

}  // namespace vm
