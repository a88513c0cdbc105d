// An in-memory clipboard: the native build's clipboard, and a stand-in that tests
// under either build can put in place of the real one. Formats keep the order in
// which they were put, as the system's clipboard keeps the order of its owner.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "execution/clipboard_edge.h"

namespace vm {

class MemoryClipboard final : public ClipboardEdge {
 public:
  std::unique_ptr<ClipboardSession> Open() override;

  // Adds a format behind those already there (a format put twice keeps its
  // place and takes the new bytes).
  void Put(uint32_t format, std::vector<uint8_t> bytes);
  // A format that is listed but whose data cannot be had.
  void PutUnreadable(uint32_t format);
  void Clear();
  // While set, opening fails, as when another program holds the clipboard.
  void SetHeldElsewhere(bool held) { heldElsewhere_ = held; }
  // True while a session is open.
  bool IsOpen() const { return open_; }

 private:
  class Session;
  struct Entry {
    uint32_t format;
    bool readable;
    std::vector<uint8_t> bytes;
  };
  std::vector<Entry> entries_;
  bool heldElsewhere_ = false;
  bool open_ = false;
};

}  // namespace vm
