// The browser build's audio clock: how far the mixer runs ahead of the audio device.
#ifdef NAY_HAVE_WEB_CORE

#include <gtest/gtest.h>

#include "platform/web/core/audio_feed.h"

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

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
