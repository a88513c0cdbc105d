/*
 * Answers shortcut reads from a map keyed by lowercased paths, so Add and Read match whatever the
 * letter case; after FailAt, every read reports that step and error until Clear empties the table
 * and ends the failure.
 */
#include "execution/shortcut_memory.h"

#include "support/text.h"

namespace vm {

namespace {
// Only ASCII A to Z fold; other letters keep their case.
std::u16string Folded(std::u16string path) {
  for (char16_t& c : path) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return path;
}
}  // namespace

int32_t MemoryShortcuts::Read(const std::u16string& path, ShortcutInfo& info, ShortcutStep& failed) {
  if (failing_) {
    failed = failStep_;
    return failError_;
  }
  auto it = links_.find(Folded(path));
  if (it == links_.end()) {
    failed = ShortcutStep::Load;
    return kShortcutNotFound;
  }
  info = it->second;
  return 0;
}

void MemoryShortcuts::Add(const std::string& path, const ShortcutInfo& info) {
  links_[Folded(Utf8ToUtf16(path.c_str()))] = info;
}

void MemoryShortcuts::FailAt(ShortcutStep step, int32_t error) {
  failing_ = true;
  failStep_ = step;
  failError_ = error;
}

void MemoryShortcuts::Clear() {
  links_.clear();
  failing_ = false;
}

}  // namespace vm
