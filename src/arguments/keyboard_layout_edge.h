// The keyboard layouts the user has installed, as Windows lists them: the other
// language of a translation is guessed from them.
#pragma once

#include <cstdint>
#include <vector>

namespace vm {

class KeyboardLayoutEdge {
 public:
  virtual ~KeyboardLayoutEdge() = default;
  // The language identifiers (the low 16 bits of each layout) of at most ten
  // installed layouts, in the system's order; empty when there are none.
  virtual std::vector<uint16_t> LayoutLanguages() = 0;
  // Windows' own list; natively the one layout Wine's default prefix has,
  // English (United States).
  static KeyboardLayoutEdge& Default();
};

}  // namespace vm
