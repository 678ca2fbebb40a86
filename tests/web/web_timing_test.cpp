// The browser build's clocks: the fixed step against animation frames, and how far the mixer
// runs ahead of the audio device.
#ifdef NAY_HAVE_WEB_CORE

#include <gtest/gtest.h>

#include "platform/web/core/audio_feed.h"
#include "platform/web/core/step_clock.h"

namespace {

using web::AudioFeed;
using web::StepClock;

// Steps run over `seconds` of animation frames at `hz`, starting at 1000 ms.
int stepsAt(double hz, double seconds) {
  StepClock clock;
  clock.restart(1000);
  int steps = 0;
  const int frames = static_cast<int>(hz * seconds);
  for (int i = 0; i < frames; ++i) steps += clock.due(1000 + i * 1000 / hz);
  return steps;
}

TEST(WebStepClock, RunsSixtyStepsASecondWhateverTheDisplayRate) {
  EXPECT_EQ(stepsAt(60, 2), 120);
  EXPECT_NEAR(stepsAt(120, 2), 120, 1);
  EXPECT_NEAR(stepsAt(144, 2), 120, 1);
  EXPECT_NEAR(stepsAt(30, 2), 120, 2);  // two a frame
}

TEST(WebStepClock, AFrameALittleEarlyStillStepsSoTheNextNeedNotRunTwo) {
  StepClock clock;
  clock.restart(0);
  EXPECT_EQ(clock.due(0), 1);
  EXPECT_EQ(clock.due(StepClock::kPeriodMs - 1), 1);  // a jittery frame, just early
  EXPECT_EQ(clock.due(2 * StepClock::kPeriodMs + 0.5), 1);
  EXPECT_EQ(clock.due(2 * StepClock::kPeriodMs + 5), 0);  // an extra frame in between
}

TEST(WebStepClock, AfterAStallItCatchesUpAFewStepsAndThenKeepsTheBeat) {
  StepClock clock;
  clock.restart(0);
  EXPECT_EQ(clock.due(0), 1);
  EXPECT_EQ(clock.due(5000), StepClock::kMaxCatchUp);  // five seconds away
  // From there on one step per period: the lost time is not made up.
  EXPECT_EQ(clock.due(5000 + StepClock::kPeriodMs), 1);
  EXPECT_EQ(clock.due(5000 + 2 * StepClock::kPeriodMs), 1);
  // A short hitch (three periods) is made up in full.
  EXPECT_EQ(clock.due(5000 + 5 * StepClock::kPeriodMs), 3);
}

TEST(WebAudioFeed, KeepsTheLeadAheadOfTheDeviceInWholeBlocks) {
  AudioFeed feed(2560, 16384);
  feed.restart(48000);
  EXPECT_EQ(feed.due(48000), 2560);
  EXPECT_EQ(feed.due(48000), 0);  // the device has not moved
  // Each animation frame mixes what the device played since, block by block.
  EXPECT_EQ(feed.due(48000 + 800), 768);
  EXPECT_EQ(feed.due(48000 + 1600), 768);
  EXPECT_GT(feed.mixed(), 48000 + 1600);
  EXPECT_LE(feed.mixed(), 48000 + 1600 + 2560);
  EXPECT_EQ(feed.underruns(), 0);
}

TEST(WebAudioFeed, AfterTheDeviceRanDryItStartsAgainALeadAheadOfNow) {
  AudioFeed feed(2048, 16384);
  feed.restart(0);
  EXPECT_EQ(feed.due(0), 2048);
  // A stall: the device played 10000 frames, 8000 past the end of what was mixed.
  EXPECT_EQ(feed.due(10000), 2048);
  EXPECT_EQ(feed.mixed(), 10000 + 2048);
  EXPECT_EQ(feed.underruns(), 1);
}

TEST(WebAudioFeed, TheLeadStaysInsideTheRing) {
  AudioFeed feed(100000, 4096);
  feed.restart(0);
  EXPECT_EQ(feed.due(0), 4096 - AudioFeed::kBlock);
  AudioFeed tiny(0, 4096);
  tiny.restart(0);
  EXPECT_EQ(tiny.due(0), AudioFeed::kBlock);
}

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
