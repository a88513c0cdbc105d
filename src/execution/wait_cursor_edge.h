// The wait cursor the bar shows while the logic blocks its thread (waiting for
// the web agent's answer). The native build has no cursor.
#pragma once

namespace vm {

class WaitCursorEdge {
 public:
  virtual ~WaitCursorEdge() = default;
  // Shows the wait cursor; the cursor it replaced comes back with Restore.
  virtual void Show() = 0;
  virtual void Restore() = 0;
  static WaitCursorEdge& Default();
};

// The wait cursor for the life of the scope.
class ScopedWaitCursor {
 public:
  ScopedWaitCursor();
  ~ScopedWaitCursor();
  ScopedWaitCursor(const ScopedWaitCursor&) = delete;
  ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

}  // namespace vm
