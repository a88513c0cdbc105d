// The native build's keyboard: English (United States), as in Wine's default prefix.
#include "arguments/keyboard_layout_edge.h"

namespace vm {

namespace {
class UnitedStatesKeyboard final : public KeyboardLayoutEdge {
 public:
  std::vector<uint16_t> LayoutLanguages() override { return {0x0409}; }
};
}  // namespace

KeyboardLayoutEdge& KeyboardLayoutEdge::Default() {
  static UnitedStatesKeyboard edge;
  return edge;
}

}  // namespace vm
