// The clipboard on Windows. The session holds the clipboard open and at most one
// format's memory locked; both are let go by their owners.
#include <windows.h>

#include <memory>

#include "execution/clipboard_edge.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

class Win32ClipboardSession final : public ClipboardSession {
 public:
  Win32ClipboardSession() = default;
  bool ok() const { return open_.ok(); }

  uint32_t NextFormat(uint32_t previous) override { return EnumClipboardFormats(previous); }

  bool Data(uint32_t format, std::span<const uint8_t>& bytes) override {
    lock_.reset();
    HANDLE data = GetClipboardData(format);
    if (data == nullptr) return false;
    auto* block = static_cast<const uint8_t*>(GlobalLock(data));
    if (block == nullptr) return false;
    lock_.reset(data);
    bytes = std::span<const uint8_t>(block, GlobalSize(data));
    return true;
  }

 private:
  // Members go in reverse order: the lock is let go before the clipboard closes.
  win::ClipboardScope open_;
  win::GlobalLockOwner lock_;
};

class Win32Clipboard final : public ClipboardEdge {
 public:
  std::unique_ptr<ClipboardSession> Open() override {
    auto session = std::make_unique<Win32ClipboardSession>();
    if (!session->ok()) return nullptr;
    return session;
  }
};

}  // namespace

ClipboardEdge& ClipboardEdge::Default() {
  static Win32Clipboard clipboard;
  return clipboard;
}

}  // namespace vm
