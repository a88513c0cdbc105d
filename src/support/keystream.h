// The keystream that scrambles the language data files (seeded from each file's
// header) and the stored Twitter password (seeded with a fixed number).
#pragma once

#include <cstdint>

namespace vm {

inline constexpr uint32_t kKeystreamModulus = 2307492233u;  // 0x89898989

class Keystream {
 public:
  explicit Keystream(uint32_t seed = 0) : state_(seed) {}
  uint8_t Next();
  uint32_t state() const { return state_; }

 private:
  uint32_t state_;
};

}  // namespace vm
