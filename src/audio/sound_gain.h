// The gain of one sound: it scales every voice of the sound, now and later, and can move
// linearly to a target. Each frame's value depends only on the frame's position in the ramp,
// so rendering in any block sizes gives the same samples.
#pragma once

#include <cstdint>

namespace audio {

class SoundGain {
 public:
  // Longer ramps are cut to this (about 350 s at 48 kHz): frame positions must stay exact in
  // a float.
  static constexpr std::int32_t kMaxRampFrames = 1 << 24;

  // At once; cancels a ramp.
  void set(float gain);
  // From the current value to `gain` over `frames` frames; frames <= 0 is set().
  void ramp(float gain, std::int64_t frames);
  // Moves on by `frames` frames.
  void advance(std::int64_t frames);

  bool ramping() const { return pos_ < length_; }
  // Frames of ramp left after the frame `offset` frames from now (0 when none).
  std::int64_t rampLeft(std::int64_t offset) const {
    const std::int64_t left = length_ - pos_ - offset;
    return left > 0 ? left : 0;
  }
  // The gain of the frame `offset` frames from now.
  float at(std::int64_t offset) const {
    const std::int64_t k = pos_ + offset;
    return k >= length_ ? target_ : rampValue(static_cast<std::int32_t>(k));
  }
  float current() const { return at(0); }
  std::int32_t position() const { return pos_; }
  // The gain at position k of the ramp; only for k inside it.
  float rampValue(std::int32_t k) const {
    return start_ + delta_ * (static_cast<float>(k) * inverseLength_);
  }

 private:
  float start_ = 1.0f;
  float target_ = 1.0f;
  float delta_ = 0.0f;
  float inverseLength_ = 0.0f;
  std::int32_t length_ = 0;  // frames in the ramp; 0 when none
  std::int32_t pos_ = 0;     // frames of it already played
};

}  // namespace audio
