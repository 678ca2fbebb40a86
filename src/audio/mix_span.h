// Adding a stretch of one voice's sample into the stereo bus.
#pragma once

#include "audio/sound_gain.h"
#include "audio/wav.h"

namespace audio {

// Adds `n` frames of `s` from frame `pos` into the interleaved stereo `out`, each scaled by
// its frame's gain; `offset` is the first frame's distance from now in `gain`'s time.
// Mono goes equally to both channels.
void mixSpan(const Sample& s, int pos, int n, const SoundGain& gain, int offset, float* out);

}  // namespace audio
