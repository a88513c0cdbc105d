// The clipboard edge: the clipboard opened for one read, its formats in its own
// order, and the memory block of one format. The logic that chooses a format and
// copies its data (desktop_queries.cpp) is portable; only these calls are the
// system's. Windows uses the real clipboard; the native build's default is an
// in-memory clipboard (clipboard_memory.h) that tests fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vm {

// The clipboard while it is open. Destroying the session closes the clipboard.
class ClipboardSession {
 public:
  virtual ~ClipboardSession() = default;
  // The format that follows previous in the clipboard's own order (0 asks for
  // the first); 0 when none follows.
  virtual uint32_t NextFormat(uint32_t previous) = 0;
  // The memory block that holds format, as long as the block is: a text's
  // terminator lies somewhere inside it, or nowhere when the program that put
  // it there left it out. Valid until the next call of Data or the end of the
  // session. False when the format's data cannot be had.
  virtual bool Data(uint32_t format, std::span<const uint8_t>& bytes) = 0;
};

class ClipboardEdge {
 public:
  virtual ~ClipboardEdge() = default;
  // Opens the clipboard for this thread, without an owner window. nullptr when
  // another program holds it open.
  virtual std::unique_ptr<ClipboardSession> Open() = 0;
  // The system's clipboard; an in-memory one in the native build.
  static ClipboardEdge& Default();
};

}  // namespace vm
