// The sources that predict an argument the sentence did not give (the clipboard,
// the configured addresses, the language): asked in turn, for an argument whose
// conditions allow a prediction, until one fills the value. The program's
// start-up puts its sources in place; without them nothing is predicted.
#pragma once

#include <cstdint>

#include "language/catalogue.h"
#include "language/parse_session.h"

namespace vm {

class ArgPredictor {
 public:
  virtual ~ArgPredictor() = default;
  // Above 0 when a source filled value for slot (its type and text); a source
  // may also leave a message in result.
  virtual int32_t Predict(const ArgSlot& slot, ArgValue& value, ExecResult& result) = 0;
};

}  // namespace vm
