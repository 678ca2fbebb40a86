#include "platform/web/core/step_clock.h"

#include <cmath>

namespace web {

int StepClock::due(double nowMs) {
  const double late = nowMs + kSlackMs - next_;
  if (late < 0) return 0;
  const double behind = std::floor(late / kPeriodMs) + 1;
  if (behind > kMaxCatchUp) {
    // The steps past the catch-up are dropped and the beat starts again from now.
    next_ = nowMs + kPeriodMs;
    return kMaxCatchUp;
  }
  next_ += behind * kPeriodMs;
  return static_cast<int>(behind);
}

}  // namespace web
