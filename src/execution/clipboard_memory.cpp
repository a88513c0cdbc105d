/*
 * Serves the in-memory clipboard through a session that marks the board open while it lives, so
 * Open refuses a second session until the first is destroyed. The session reads the board's
 * entries in the order they were put.
 */
#include "execution/clipboard_memory.h"

namespace vm {

class MemoryClipboard::Session final : public ClipboardSession {
 public:
  explicit Session(MemoryClipboard& board) : board_(board) { board_.open_ = true; }
  ~Session() override { board_.open_ = false; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  uint32_t NextFormat(uint32_t previous) override {
    const std::vector<Entry>& entries = board_.entries_;
    // A previous format that is absent, or that is the last entry, falls through to 0.
    if (previous == 0) return entries.empty() ? 0 : entries.front().format;
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
      if (entries[i].format == previous) return entries[i + 1].format;
    }
    return 0;
  }

  bool Data(uint32_t format, std::span<const uint8_t>& bytes) override {
    for (const Entry& e : board_.entries_) {
      if (e.format != format) continue;
      // An entry made by PutUnreadable is found but gives no data.
      if (!e.readable) return false;
      bytes = std::span<const uint8_t>(e.bytes.data(), e.bytes.size());
      return true;
    }
    return false;
  }

 private:
  MemoryClipboard& board_;
};

std::unique_ptr<ClipboardSession> MemoryClipboard::Open() {
  if (heldElsewhere_ || open_) return nullptr;
  return std::make_unique<Session>(*this);
}

void MemoryClipboard::Put(uint32_t format, std::vector<uint8_t> bytes) {
  for (Entry& e : entries_) {
    if (e.format == format) {
      e.readable = true;
      e.bytes = std::move(bytes);
      return;
    }
  }
  entries_.push_back(Entry{format, true, std::move(bytes)});
}

void MemoryClipboard::PutUnreadable(uint32_t format) {
  // Put reuses an existing entry, so the format keeps its place before the flag is cleared.
  Put(format, {});
  for (Entry& e : entries_) {
    if (e.format == format) e.readable = false;
  }
}

// open_ is left as it is, since a live session clears it when destroyed.
void MemoryClipboard::Clear() {
  entries_.clear();
  heldElsewhere_ = false;
}

}  // namespace vm
