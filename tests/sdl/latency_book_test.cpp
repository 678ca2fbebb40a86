// The latency probe's books: touches matched to the callback that first mixed their sound.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/latency_book.h"

#include <gtest/gtest.h>

namespace {

using sdl::LatencyBook;

TEST(LatencyBook, MatchesEachTouchToTheFirstCallbackThatMixedItsPlay) {
  LatencyBook b;
  b.frame(1000, 0, 1);          // play 1, from a touch at 1000 ms
  b.frame(std::nullopt, 1, 2);  // a play with no touch behind it (a timer)
  b.frame(1100, 2, 4);          // plays 3 and 4 from one touch; the first counts
  b.frame(1200, 4, 4);          // a touch that started no sound
  b.mark({2, 1009});            // plays 1 and 2 mixed
  b.mark({4, 1112});
  b.mark({4, 1150});  // a later callback mixes nothing new for the books
  const sdl::LatencyStats s = b.stats();
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.medianMs, 9);
  EXPECT_EQ(s.p99Ms, 12);
}

TEST(LatencyBook, AMarkBeforeThePlayLeavesItWaiting) {
  LatencyBook b;
  b.frame(500, 10, 11);
  b.mark({10, 501});
  EXPECT_EQ(b.stats().count, 0);
  b.mark({11, 520});
  EXPECT_EQ(b.stats().count, 1);
  EXPECT_EQ(b.stats().medianMs, 20);
}

TEST(LatencyBook, ReportSaysWhenNothingWasMeasured) {
  EXPECT_EQ(LatencyBook().report(),
            "latency: no touch started a sound that reached the audio device");
  LatencyBook b;
  b.frame(0, 0, 1);
  b.mark({1, 7});
  EXPECT_EQ(b.report(),
            "latency: 1 touches, touch event to first mixing callback: median 7 ms, 99th "
            "percentile 7 ms");
}

TEST(Percentile, NearestRank) {
  const std::vector<double> v{5, 1, 4, 2, 3};
  EXPECT_EQ(sdl::percentile(v, 50), 3);
  EXPECT_EQ(sdl::percentile(v, 99), 5);
  EXPECT_EQ(sdl::percentile(v, 20), 1);
  EXPECT_EQ(sdl::percentile(v, 21), 2);
  EXPECT_EQ(sdl::percentile({}, 50), 0);
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  EXPECT_EQ(sdl::percentile(hundred, 99), 99);
  EXPECT_EQ(sdl::percentile(hundred, 50), 50);
}

}  // namespace
#endif
