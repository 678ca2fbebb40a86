/*
 * Holds a gain as a start, a target and a position between them. ramp starts from the value
 * reached so far, and advance moves the position until the ramp is used up, then ends in set,
 * landing exactly on the target.
 */
#include "audio/sound_gain.h"

#include <algorithm>

namespace audio {

void SoundGain::set(float gain) {
  start_ = target_ = gain;
  delta_ = 0.0f;
  inverseLength_ = 0.0f;
  length_ = pos_ = 0;
}

void SoundGain::ramp(float gain, std::int64_t frames) {
  if (frames <= 0) {
    set(gain);
    return;
  }
  // Must come before the fields below change, since current() reads them.
  start_ = current();
  target_ = gain;
  delta_ = target_ - start_;
  length_ = static_cast<std::int32_t>(std::min<std::int64_t>(frames, kMaxRampFrames));
  inverseLength_ = static_cast<float>(1.0 / static_cast<double>(length_));
  pos_ = 0;
}

void SoundGain::advance(std::int64_t frames) {
  if (!ramping()) return;
  if (frames >= length_ - pos_) {
    set(target_);
  } else {
    pos_ += static_cast<std::int32_t>(frames);
  }
}

}  // namespace audio
