// The fixed 60 Hz step against the animation-frame clock. After a stall (a busy main thread,
// a tab in the background) it runs a few steps to catch up and lets the rest go, so a backlog
// never snowballs into ever longer frames.
#pragma once

namespace web {

class StepClock {
 public:
  static constexpr double kPeriodMs = 1000.0 / 60.0;
  static constexpr int kMaxCatchUp = 4;
  // Animation frames come a little early or late; a step this close to due runs now rather
  // than in the next animation frame, which would then have to run two.
  static constexpr double kSlackMs = 2.0;

  // The first step is due at `nowMs`.
  void restart(double nowMs) { next_ = nowMs; }
  // Steps to run at `nowMs`, at most kMaxCatchUp.
  int due(double nowMs);

 private:
  double next_ = 0;
};

}  // namespace web
