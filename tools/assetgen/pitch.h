// Measuring the pitch the generator actually produced, so that recorded notes can be held to
// the pitch we ask of them: the sound font's flute carries its own small wavering and tuning,
// which the nay must not.
#pragma once

#include <vector>

#include "dsp.h"
#include "recipes.h"

namespace assetgen {

struct PitchFrame {
  double t;      // seconds, the frame's centre
  double cents;  // from A4
};

// The pitch of `x` frame by frame (about every 11 ms) between `from` and `to` seconds, each
// frame searched within a few per cent of `expected` (cents from A4 over time). Periods are
// measured by autocorrelation at a lag of several periods, so the error of one lag step is
// shared among them. Frames that hold no clear pitch are left out.
std::vector<PitchFrame> trackPitch(const Samples& x, const dsp::Curve& expected, double from,
                                   double to);

}  // namespace assetgen
