#include "audio/limiter.h"

#include <algorithm>
#include <cmath>

#include "audio/wav.h"

namespace audio {
namespace {

constexpr double kReleaseSeconds = 0.1;
// Far below anything audible; stops the envelope decaying into slow denormals in silence.
constexpr float kFloor = 1e-12f;

}  // namespace

Limiter::Limiter()
    : release_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * kSampleRate)))) {}

void Limiter::process(float* stereo, int frames) {
  float env = envelope_;
  for (int i = 0; i < frames; ++i) {
    float& l = stereo[2 * i];
    float& r = stereo[2 * i + 1];
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // Instant attack: the envelope is never below this frame's peak, so after the gain the
    // frame is at most the ceiling.
    env = peak > env ? peak : peak + (env - peak) * release_;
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
  envelope_ *= static_cast<float>(std::pow(release_, frames));
  if (envelope_ < kFloor) envelope_ = 0.0f;
}

}  // namespace audio
