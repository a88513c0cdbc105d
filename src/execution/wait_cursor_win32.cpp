// The system's wait cursor for the bar's thread.
#include <windows.h>

#include "execution/wait_cursor_edge.h"

namespace vm {

namespace {

class SystemCursor final : public WaitCursorEdge {
 public:
  void Show() override { previous_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
  void Restore() override {
    SetCursor(previous_);
    previous_ = nullptr;
  }

 private:
  HCURSOR previous_ = nullptr;  // shared system cursors: nothing to free
};

}  // namespace

WaitCursorEdge& WaitCursorEdge::Default() {
  static SystemCursor edge;
  return edge;
}

}  // namespace vm
