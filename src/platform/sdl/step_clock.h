// The fixed 60 Hz simulation step against a real clock. After a stall (a slow frame, a
// debugger, a suspended laptop) it runs a few steps to catch up and then lets the rest go,
// so that a backlog never snowballs.
#pragma once

namespace sdl {

class StepClock {
 public:
  static constexpr double kPeriodMs = 1000.0 / 60.0;
  static constexpr int kMaxCatchUp = 4;

  // The first step is due at `nowMs`.
  void restart(double nowMs) { next_ = nowMs; }

  // Steps due at `nowMs`, at most kMaxCatchUp; the caller runs that many now.
  int due(double nowMs);
  // Milliseconds until the next step is due (0 when one is due).
  double untilNext(double nowMs) const { return next_ > nowMs ? next_ - nowMs : 0; }

 private:
  double next_ = 0;
};

}  // namespace sdl
