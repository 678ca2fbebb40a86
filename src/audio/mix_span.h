// Adding a stretch of one voice's sample into the stereo bus.
#pragma once

#include "audio/sound_gain.h"
#include "audio/wav.h"

namespace audio {

// Adds `n` frames of `s` from frame `pos` into the interleaved stereo `out`, each scaled by
// its frame's gain; `offset` is the first frame's distance from now in `gain`'s time.
// Mono goes equally to both channels.
void mixSpan(const Sample& s, int pos, int n, const SoundGain& gain, int offset, float* out);

// As mixSpan, with frame i also scaled by curve[i] (a fade-in).
void mixSpanShaped(const Sample& s, int pos, int n, const SoundGain& gain, int offset,
                   const float* curve, float* out);

// Adds `n` frames of `s` from frame `pos`, frame i scaled by gain * curve[i] (a fade-out at a
// gain fixed when the voice was cut).
void mixSpanFading(const Sample& s, int pos, int n, float gain, const float* curve, float* out);

}  // namespace audio
