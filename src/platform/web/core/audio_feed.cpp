/*
 * Tops the count of mixed frames up to the lead, so restart must set the start point before due is
 * asked.
 */
#include "platform/web/core/audio_feed.h"

#include <algorithm>

namespace web {

AudioFeed::AudioFeed(int leadFrames, int capacityFrames)
    : lead_(std::clamp(leadFrames, kBlock, std::max(kBlock, capacityFrames - kBlock))) {}

void AudioFeed::restart(std::int64_t playedFrames) {
  mixed_ = playedFrames;
}

int AudioFeed::due(std::int64_t playedFrames) {
  if (mixed_ < playedFrames) {
    ++underruns_;
    mixed_ = playedFrames;
  }
  const std::int64_t want = playedFrames + lead_ - mixed_;
  // Rounds down: with 600 wanted, 512 are handed out and 88 wait.
  const int n = static_cast<int>(std::max<std::int64_t>(0, want / kBlock * kBlock));
  mixed_ += n;
  return n;
}

}  // namespace web
