// The air of the breathed voices. Every note of one breath colour adds its breath, still white
// (shaped only in time: its level, its onset, its pulse with the tone), into that colour's bus;
// one filter per bus gives it the colour's spectrum. The filter is linear, so each note comes
// out as if it had a filter of its own, at the cost of one filter for all of them. It is an FIR:
// once its input has been silent for kBreathBusTaps frames, its output is exactly silent, so
// no earlier note leaves a trace in a later one.
#pragma once

#include <array>

#include "audio/breath_recipe.h"

namespace audio {

inline constexpr int kBreathBuses = 4;
inline constexpr int kBreathBusTaps = 24;
inline constexpr int kBreathBusBlock = 256;  // frames the mixer fills a bus with at a time

using BreathTaps = std::array<float, kBreathBusTaps>;

// The filter of `colour`: linear phase, the colour's band by frequency sampling, scaled so that
// white noise keeps its power. Plain arithmetic (exact_math.h): the same taps on every build.
BreathTaps breathTaps(const BreathColour& colour);

class BreathBus {
 public:
  void setTaps(const BreathTaps& taps) { taps_ = taps; }

  // Where the next `frames` (at most kBreathBusBlock) of input go; zero when handed out.
  float* input() { return line_.data() + kBreathBusTaps - 1; }
  // Marks the input as written to in this block.
  void touch() { touched_ = true; }
  // Filters the `frames` of input into both channels of `stereo` (added), then keeps the last
  // inputs for the next block and clears the input.
  void flush(float* stereo, int frames);
  // Forgets what came in: time went by without it being heard.
  void clear();

 private:
  BreathTaps taps_{};
  std::array<float, kBreathBusTaps - 1 + kBreathBusBlock> line_{};
  bool touched_ = false;
  int quiet_ = kBreathBusTaps;  // frames of untouched input in a row
};

}  // namespace audio
