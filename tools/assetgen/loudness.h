// The loudness step: every sound is brought to its class's integrated loudness (EBU R128, as
// libebur128 measures it) with its true peak held under a ceiling, so that the pads, the
// backing, the shouts and the cues sit where the plan (src/assets/loudness.md) puts them.
#pragma once

#include "assets/pad_voices.h"
#include "recipes.h"

namespace assetgen::loudness {

// The plan: the pads are the reference (the mixer plays them at this loudness from their
// recipes); the rest is set against them.
inline constexpr double kPadLufs = assets::kPadLufs;
inline constexpr double kBackingUnderPads = 6.0;  // LU: the loops sit under the playing
inline constexpr double kMusicUnderPads = 1.0;    // the title tune, heard alone
inline constexpr double kCountInUnderPads = 2.0;  // the spoken count-in, over a loop at most
inline constexpr double kAlertUnderPads = 4.0;    // the "locked" buzz
inline constexpr double kCueUnderPads = 14.0;     // clicks and ticks, over their first 400 ms

// No file's true peak may pass -1 dBTP; the limiter aims a little under it.
inline constexpr double kTruePeakLimitDb = -1.0;
inline constexpr double kTruePeakAimDb = -1.5;

// A sound's class's integrated loudness in LUFS.
double targetLufs(Loudness level);

struct Measure {
  double lufs;        // integrated; a sound shorter than 400 ms is measured as if silence
                      // followed it to 400 ms
  double truePeakDb;  // dBTP
};

// Measures mono samples at kSampleRate (1.0 is full scale). Throws if libebur128 fails.
Measure measure(const Samples& s);

// `s` at `lufs`, with every true peak over kTruePeakAimDb brought down by a short gain dip
// (smooth, a few milliseconds either side of the peak; round the ends for a loop, so the join
// stays whole). Throws if the sound is silent or not finite, or cannot reach the target within
// 0.1 LU under the ceiling.
Samples normalised(Samples s, double lufs, bool loop);

}  // namespace assetgen::loudness
