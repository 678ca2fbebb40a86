#include "platform/common/step_clock.h"

#include <cmath>

namespace common {

int StepClock::due(double nowMs) {
  const double late = nowMs + slackMs_ - next_;
  if (late < 0) return 0;
  const double behind = std::floor(late / kPeriodMs) + 1;
  if (behind > kMaxCatchUp) {
    // Bail out: the steps beyond the catch-up are dropped and the beat starts again from now.
    next_ = nowMs + kPeriodMs;
    return kMaxCatchUp;
  }
  const int n = static_cast<int>(behind);
  next_ += n * kPeriodMs;
  return n;
}

}  // namespace common
