// The fixed 60 Hz simulation step against a real clock (the window's timer, the page's
// animation frames). After a stall (a slow frame, a debugger, a suspended laptop, a tab in the
// background) it runs a few steps to catch up and then lets the rest go, so that a backlog
// never snowballs into ever longer frames.
#pragma once

namespace common {

class StepClock {
 public:
  static constexpr double kPeriodMs = 1000.0 / 60.0;
  static constexpr int kMaxCatchUp = 4;

  // A step this close to due runs now. Animation frames come a little early or late: with a
  // slack of a few milliseconds a step does not slip into the next frame, which would then
  // have to run two.
  explicit StepClock(double slackMs = 0) : slackMs_(slackMs) {}

  // The first step is due at `nowMs`.
  void restart(double nowMs) { next_ = nowMs; }

  // Steps due at `nowMs`, at most kMaxCatchUp; the caller runs that many now.
  int due(double nowMs);
  // Milliseconds until the next step is due (0 when one is due).
  double untilNext(double nowMs) const {
    return next_ > nowMs + slackMs_ ? next_ - nowMs - slackMs_ : 0;
  }

 private:
  double slackMs_;
  double next_ = 0;
};

}  // namespace common
