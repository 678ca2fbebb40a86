// The browser build's clocks: how far the mixer runs ahead of the audio device, and when the
// frame loop rests on its timer and when that timer runs.
#ifdef NAY_HAVE_WEB_CORE

#include <gtest/gtest.h>

#include "platform/web/core/audio_feed.h"
#include "platform/web/core/loop_pace.h"

namespace {

using web::AudioFeed;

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

TEST(WebLoopPace, RestsOnlyOnceLeftAloneForAWhileAfterAFrameOfTheDisplay) {
  web::LoopPace pace;
  EXPECT_FALSE(pace.rests(10000, false));  // no animation frame yet: nothing to keep in step with
  pace.animationFrame(10000);
  EXPECT_TRUE(pace.rests(10000, false));
  pace.input(10000);
  EXPECT_FALSE(pace.rests(10000 + web::LoopPace::kRestAfterMs - 1, false));
  EXPECT_TRUE(pace.rests(10000 + web::LoopPace::kRestAfterMs, false));
  // A finger still down (or a touch not handed out yet) keeps it awake however long.
  EXPECT_FALSE(pace.rests(60000, true));
}

TEST(WebLoopPace, TheTimerRunsJustAfterAFrameOfTheDisplayAndNeverBeforeNow) {
  web::LoopPace pace;
  pace.animationFrame(1000);
  const double beat = web::LoopPace::kBeatMs, after = web::LoopPace::kAfterFrameMs;
  struct Case {
    double now, next;
  };
  for (const Case c :
       {Case{1000, 1000 + after}, Case{1000 + after, 1000 + after + beat},
        Case{1005, 1000 + after + beat}, Case{1000 + 10 * beat, 1000 + 10 * beat + after},
        Case{1000 + 10 * beat + 9, 1000 + 11 * beat + after}}) {
    EXPECT_NEAR(pace.nextBeat(c.now), c.next, 1e-9) << c.now;
    EXPECT_GT(pace.nextBeat(c.now), c.now);
  }
}

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
