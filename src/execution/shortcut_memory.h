// An in-memory table of shortcuts: the native build's shortcuts, and a stand-in
// that tests under either build can put in place of the shell's link object.
// Paths compare without case, as the system's do.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "execution/shortcut_edge.h"

namespace vm {

// The error the shell's link object gives for a file that is not there.
inline constexpr int32_t kShortcutNotFound = static_cast<int32_t>(0x80070002u);

class MemoryShortcuts final : public ShortcutEdge {
 public:
  int32_t Read(const std::u16string& path, ShortcutInfo& info, ShortcutStep& failed) override;

  // Makes the shortcut at path (UTF-8) point at info's target.
  void Add(const std::string& path, const ShortcutInfo& info);
  // Makes every read fail at step with error.
  void FailAt(ShortcutStep step, int32_t error);
  void Clear();

 private:
  std::map<std::u16string, ShortcutInfo> links_;  // folded path -> target
  bool failing_ = false;
  ShortcutStep failStep_ = ShortcutStep::Create;
  int32_t failError_ = 0;
};

}  // namespace vm
