#include "platform/sdl/step_clock.h"

#include <cmath>

namespace sdl {

int StepClock::due(double nowMs) {
  if (nowMs < next_) return 0;
  const double behind = std::floor((nowMs - next_) / kPeriodMs) + 1;
  if (behind > kMaxCatchUp) {
    // Bail out: the steps beyond the catch-up are dropped and the beat starts again from now.
    next_ = nowMs + kPeriodMs;
    return kMaxCatchUp;
  }
  const int n = static_cast<int>(behind);
  next_ += n * kPeriodMs;
  return n;
}

}  // namespace sdl
