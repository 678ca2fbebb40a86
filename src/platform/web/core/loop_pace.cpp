/*
 * Finds the next timer beat strictly after a given time.
 */
#include "platform/web/core/loop_pace.h"

#include <cmath>

namespace web {

double LoopPace::nextBeat(double nowMs) const {
  const double first = lastFrameMs_ + kAfterFrameMs;
  // With the last frame at 100, the first beat is 103; asked at 103, it gives about 119.7.
  return first + kBeatMs * (std::floor((nowMs - first) / kBeatMs) + 1);
}

}  // namespace web
