/*
 * Backs Clock::Default with the wall clock and a sleeping wait, and converts time to local
 * broken-down form with the platform's reentrant call.
 */
#include "support/clock.h"

#include <chrono>
#include <thread>

namespace vm {

namespace {
class SystemClock final : public Clock {
 public:
  time_t Now() override { return time(nullptr); }
  void Wait(int milliseconds) override {
    // Zero or negative waits return at once.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};
}  // namespace

Clock& Clock::Default() {
  static SystemClock clock;
  return clock;
}

bool LocalTimeOf(time_t t, struct tm& out) {
  out = {};
#if defined(_WIN32)
  return localtime_s(&out, &t) == 0;
#else
  return localtime_r(&t, &out) != nullptr;
#endif
}

}  // namespace vm
