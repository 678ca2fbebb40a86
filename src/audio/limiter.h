// Keeps the summed voices from clipping: a peak follower (instant attack, ~100 ms release)
// pulls the level under about -1 dBFS, and a soft curve above a knee rounds off what is left,
// so the output never reaches full scale. Below the knee and the ceiling it is exactly the
// identity, so a single voice at normal level passes untouched.
#pragma once

namespace audio {

class Limiter {
 public:
  static constexpr float kCeiling = 0.891f;  // -1 dBFS
  static constexpr float kKnee = 0.8f;

  // In place, on interleaved stereo frames.
  void process(float* stereo, int frames);
  // `frames` of silence went by without being processed.
  void skip(int frames);

  float envelope() const { return envelope_; }

 private:
  float envelope_ = 0.0f;
};

// Identity up to the knee, then bends smoothly towards (never onto) full scale.
inline float softClip(float x) {
  const float a = x < 0.0f ? -x : x;
  if (a <= Limiter::kKnee) return x;
  constexpr float kRoom = 1.0f - Limiter::kKnee;
  const float u = (a - Limiter::kKnee) / kRoom;
  const float y = Limiter::kKnee + kRoom * (u / (1.0f + u));
  return x < 0.0f ? -y : y;
}

}  // namespace audio
