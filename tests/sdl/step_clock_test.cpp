// The fixed 60 Hz step: steady steps, a short catch-up, and no spiral after a stall.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/step_clock.h"

#include <gtest/gtest.h>

namespace {

using sdl::StepClock;
constexpr double kP = StepClock::kPeriodMs;

TEST(StepClock, RunsOneStepPerPeriodOnTime) {
  StepClock c;
  c.restart(1000);
  int steps = 0;
  for (double t = 1000; t < 2000; t += 1) steps += c.due(t);  // a loop waking every millisecond
  EXPECT_EQ(steps, 60);
  EXPECT_NEAR(c.untilNext(2000), 1000 + 60 * kP - 2000, 1e-9);
}

TEST(StepClock, CatchesUpAFewLateStepsAndKeepsTheBeat) {
  StepClock c;
  c.restart(0);
  EXPECT_EQ(c.due(0), 1);
  EXPECT_EQ(c.due(3 * kP + 1), 3);  // steps 1, 2 and 3 were due
  EXPECT_NEAR(c.untilNext(3 * kP + 1), kP - 1, 1e-9);
}

TEST(StepClock, AfterAStallItRunsAtMostTheCatchUpAndStartsAfresh) {
  StepClock c;
  c.restart(0);
  EXPECT_EQ(c.due(0), 1);
  EXPECT_EQ(c.due(5000), StepClock::kMaxCatchUp);  // 300 steps were due
  EXPECT_EQ(c.due(5000), 0);
  EXPECT_NEAR(c.untilNext(5000), kP, 1e-9);
  EXPECT_EQ(c.due(5000 + kP), 1);
}

TEST(StepClock, NothingIsDueBeforeTheNextStep) {
  StepClock c;
  c.restart(100);
  EXPECT_EQ(c.due(99.9), 0);
  EXPECT_NEAR(c.untilNext(99), 1, 1e-9);
  EXPECT_EQ(c.untilNext(150), 0);
}

}  // namespace
#endif
