// The installed keyboard layouts from Windows.
#include <windows.h>

#include "arguments/keyboard_layout_edge.h"

namespace vm {

namespace {
class Win32Layouts final : public KeyboardLayoutEdge {
 public:
  std::vector<uint16_t> LayoutLanguages() override {
    HKL layouts[10];
    // GetKeyboardLayoutList writes at most ten handles and returns how many it wrote; when it
    // fails it returns 0, so the list stays empty.
    int n = GetKeyboardLayoutList(10, layouts);
    std::vector<uint16_t> languages;
    for (int i = 0; i < n && i < 10; ++i) {
      // The low word of each layout handle is its language identifier, so a handle of 0x04090409
      // gives 0x0409.
      languages.push_back(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(layouts[i]) & 0xFFFF));
    }
    return languages;
  }
};
}  // namespace

KeyboardLayoutEdge& KeyboardLayoutEdge::Default() {
  static Win32Layouts edge;
  return edge;
}

}  // namespace vm
