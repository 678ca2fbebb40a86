// What a breath recipe becomes once, when the sample bank is made, so that playing a note only
// reads it: the tone's wave tables at soft and at full breath, the levels that bring the note to
// its loudness, and the constants of its slow random processes. Built in plain arithmetic
// (exact_math.h): every build makes the same instrument from the same recipe.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/breath_bus.h"
#include "audio/breath_recipe.h"

namespace audio {

inline constexpr int kBreathControlFrames = 256;  // frames between a note's control updates
inline constexpr int kBreathNoiseFrames = 64;     // frames of breath noise drawn at a time
// The wave table is read at the point nearest the phase: with 2048 points the error is a
// noise some 50 dB under the tone, far under its breath. Its points are 16-bit, so that the
// tables of all the notes sounding at once stay in the processor's nearer caches.
inline constexpr int kBreathTableBits = 11;
inline constexpr int kBreathTableSize = 1 << kBreathTableBits;
inline constexpr double kBreathTopHz = 9000;  // no harmonic above this
inline constexpr int kBreathMostHarmonics = 48;

// The slow random processes of a note: white noise at the control rate through two one-pole
// low-passes, scaled to unit RMS.
enum class Slow { Swell, Drift, Rate, Depth, Gust, Rough, Count };

struct SlowFilter {
  double k = 0;      // one-pole coefficient at the control rate
  double scale = 0;  // brings the output to RMS 1
};

struct BreathInstrument {
  BreathRecipe recipe;
  // One period in kBreathTableSize points, each the tone at soft breath (dark, the low 16
  // bits) and what full breath adds to it (lift, the high 16 bits), in units of tableUnit.
  std::vector<std::uint32_t> table;
  double tableUnit = 0;
  double inc = 0;          // the note's phase step per frame: turns times 2^32
  double toneLevel = 0;    // the table's scale at full pressure, table units to output
  double breathLevel = 0;  // the breath's, in white noise units
  double pulse = 0;        // the breath's pulse with the tone, per unit of tone out
  BreathTaps air{};        // its colour's filter (the mixer's bus for it uses the same)
  std::array<SlowFilter, static_cast<int>(Slow::Count)> slow{};
};

// Throws nothing; a recipe without frames makes a note that ends at once.
BreathInstrument makeBreathInstrument(const BreathRecipe& recipe);

// The power gain of the loudness meter's K-weighting at `hz` (48 kHz).
double kWeighting(double hz);

}  // namespace audio
