// The interstitial gate's 30 seconds are counted on the platform's millisecond clock. A press
// exactly 30 seconds after a show offers nothing, whatever frame the show fell on: the clock's
// rounding (frame x 1000 / 60, then x 0.001) must not tip an exact 30 s over the line.
#include <gtest/gtest.h>

#include "ads/gate.h"
#include "support/harness.h"

namespace {

using testing_game::Harness;

class ExactlyThirtySeconds : public ::testing::TestWithParam<int> {};

TEST_P(ExactlyThirtySeconds, AfterAShowTheGateWaitsOneMoreFrame) {
  const int shownAt = GetParam();
  Harness h(/*adFill=*/0);
  h.run(shownAt + 1);  // calls between frames see the clock of the last frame
  game::interstitialGate(h.engine());
  ASSERT_EQ(h.globals().adlimit, 1) << "shown at frame " << shownAt;
  h.run(30 * 60);
  h.globals().adlimit = 0;  // as a pad press would clear it
  game::interstitialGate(h.engine());
  EXPECT_EQ(h.globals().adlimit, 0) << "shown again exactly 30 s after frame " << shownAt;
  h.run(1);
  game::interstitialGate(h.engine());
  EXPECT_EQ(h.globals().adlimit, 1) << "not shown 30 s and a frame after frame " << shownAt;
}

// Frames on which the rounding tipped the test over, and some on which it did not.
INSTANTIATE_TEST_SUITE_P(ShowFrames, ExactlyThirtySeconds,
                         ::testing::Values(1, 2, 4, 9, 13, 60, 61, 999, 1803, 54321));

}  // namespace
