#include "audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

// exp(-1 / (0.1 s * 48000)): the per-frame decay of a ~100 ms release. Written out rather
// than computed so that every platform's library gives the same samples.
constexpr float kRelease = 0.99979168835f;
// Far below anything audible; stops the envelope decaying into slow denormals in silence.
constexpr float kFloor = 1e-12f;

// kRelease to the power n by squaring: plain multiplications, the same everywhere.
float releaseOver(int n) {
  float result = 1.0f;
  float base = kRelease;
  for (; n > 0; n >>= 1) {
    if ((n & 1) != 0) result *= base;
    base *= base;
  }
  return result;
}

}  // namespace

void Limiter::process(float* stereo, int frames) {
  float env = envelope_;
  for (int i = 0; i < frames; ++i) {
    float& l = stereo[2 * i];
    float& r = stereo[2 * i + 1];
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // Instant attack: the envelope is never below this frame's peak, so after the gain the
    // frame is at most the ceiling.
    env = peak > env ? peak : peak + (env - peak) * kRelease;
    if (env < kFloor) env = 0.0f;
    if (env > kCeiling) {
      const float g = kCeiling / env;
      l *= g;
      r *= g;
    }
    l = softClip(l);
    r = softClip(r);
  }
  envelope_ = env;
}

void Limiter::skip(int frames) {
  if (frames <= 0) return;
  envelope_ *= releaseOver(frames);
  if (envelope_ < kFloor) envelope_ = 0.0f;
}

}  // namespace audio
