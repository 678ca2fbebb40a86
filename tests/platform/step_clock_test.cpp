// The fixed 60 Hz step: steady steps, a short catch-up, no spiral after a stall, and the
// page's slack for animation frames that come a little early.
#include "platform/common/step_clock.h"

#include <gtest/gtest.h>

namespace {

using common::StepClock;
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

// Steps run over `seconds` of animation frames at `hz`, starting at 1000 ms.
int stepsAt(double hz, double seconds, double slackMs) {
  StepClock clock(slackMs);
  clock.restart(1000);
  int steps = 0;
  const int frames = static_cast<int>(hz * seconds);
  for (int i = 0; i < frames; ++i) steps += clock.due(1000 + i * 1000 / hz);
  return steps;
}

TEST(StepClock, WithSlackItRunsSixtyStepsASecondWhateverTheDisplayRate) {
  EXPECT_EQ(stepsAt(60, 2, 2), 120);
  EXPECT_NEAR(stepsAt(120, 2, 2), 120, 1);
  EXPECT_NEAR(stepsAt(144, 2, 2), 120, 1);
  EXPECT_NEAR(stepsAt(30, 2, 2), 120, 2);  // two a frame
}

TEST(StepClock, WithSlackAFrameALittleEarlyStillStepsSoTheNextNeedNotRunTwo) {
  StepClock clock(2);
  clock.restart(0);
  EXPECT_EQ(clock.due(0), 1);
  EXPECT_EQ(clock.due(kP - 1), 1);  // a jittery frame, just early
  EXPECT_EQ(clock.due(2 * kP + 0.5), 1);
  EXPECT_EQ(clock.due(2 * kP + 5), 0);  // an extra frame in between
  EXPECT_NEAR(clock.untilNext(2 * kP + 5), kP - 7, 1e-9);
  // Without slack the early frame waits, and the one after runs two.
  StepClock strict;
  strict.restart(0);
  EXPECT_EQ(strict.due(0), 1);
  EXPECT_EQ(strict.due(kP - 1), 0);
  EXPECT_EQ(strict.due(2 * kP + 0.5), 2);
}

}  // namespace
