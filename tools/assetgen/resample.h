// Band-limited resampling by a windowed-sinc kernel: speech from espeak-ng's 22050 Hz to our
// 48 kHz, and small speed changes that detune a copy of a sound.
#pragma once

#include "recipes.h"

namespace assetgen {

// `in` at `inRate` read out at `outRate`; `speed` above 1 plays it faster (and higher). The
// kernel's cut-off sits below the lower of the two Nyquist limits, so nothing folds back.
Samples resample(const Samples& in, double inRate, double outRate, double speed = 1.0);

}  // namespace assetgen
