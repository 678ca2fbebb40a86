// The short fades that keep a cut from clicking: a voice that is stopped, stolen or started
// over fades out over kFadeFrames instead of stopping dead, and a voice whose sample does not
// start from silence (a loop starts anywhere in its waveform) fades in over as many. 4 ms is
// too short to hear as a fade and well under a frame of the game, so no event moves.
// The curves are computed at compile time from plain arithmetic, so every build of the mixer
// (native, wasm) mixes the same samples.
#pragma once

#include "audio/wav.h"

namespace audio {

inline constexpr int kFadeFrames = kSampleRate / 250;  // 4 ms

struct FadeCurves {
  float in[kFadeFrames];   // frame i of a fade-in, rising from near 0 to near 1
  float out[kFadeFrames];  // frame i of a fade-out: 1 - in[i]
};

// Smoothstep, 3t^2 - 2t^3, sampled at the middle of each frame: no corner at either end, so
// the fade itself adds no high-frequency edge.
constexpr FadeCurves makeFadeCurves() {
  FadeCurves c{};
  for (int i = 0; i < kFadeFrames; ++i) {
    const double t = (i + 0.5) / kFadeFrames;
    const double s = t * t * (3.0 - 2.0 * t);
    c.in[i] = static_cast<float>(s);
    c.out[i] = static_cast<float>(1.0 - s);
  }
  return c;
}

inline constexpr FadeCurves kFade = makeFadeCurves();

}  // namespace audio
