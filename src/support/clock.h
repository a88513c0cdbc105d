// The clock the system reads "now" from (the log's time stamps, the date and time
// parsing) and waits on (the pause between a script's lines). Tests hold a fixed
// clock in its place.
#pragma once

#include <ctime>

namespace vm {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970 (UTC).
  virtual time_t Now() = 0;
  // Blocks the thread for the given time.
  virtual void Wait(int milliseconds) = 0;
  // The system's clock.
  static Clock& Default();
};

// Local broken-down time of t; false when the C library cannot convert it.
bool LocalTimeOf(time_t t, struct tm& out);

}  // namespace vm
