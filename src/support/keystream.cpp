/*
 * Each Next steps the wrapping multiply-add state and returns its scaled top byte.
 */
#include "support/keystream.h"

namespace vm {

uint8_t Keystream::Next() {
  state_ = 271828183u * state_ + 1u;
  state_ %= kKeystreamModulus;
  return static_cast<uint8_t>((state_ * 257u) >> 24);
}

}  // namespace vm
