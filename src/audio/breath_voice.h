// One note of a breath instrument as it plays: played, not replayed. Its breath noise, the
// slow swell and sag of its level, its pitch's drift, its vibrato's small irregularities and
// its onset are drawn as it goes from a generator seeded by the instrument and the note's
// variant, so every note is new and the same variant gives the same samples on every run and
// build. Every control value is worked out each kBreathControlFrames frames of the note (its
// own frames, not the mixer's blocks, so any split of the rendering gives the same samples)
// and ramped in between. Plain data: a voice holds one, a fading tail copies it; nothing here
// allocates, locks or waits.
#pragma once

#include <array>
#include <cstdint>

#include "audio/breath_instrument.h"

namespace audio {

inline constexpr int kBreathNoiseLanes = 8;

struct BreathState {
  // The values a control update works out, ramped over its block.
  struct Control {
    std::uint32_t inc = 0;  // phase step per frame (constant over the block)
    float level = 0;        // the tone's scale
    float colour = 0;       // soft (0) to full (1) breath
    float breath = 0;       // the breath's scale
  };

  std::uint64_t random = 0;                                      // draws at the control rate
  std::array<std::uint32_t, kBreathNoiseLanes> lanes{};          // the breath's white noise
  std::array<double, 2 * static_cast<int>(Slow::Count)> slow{};  // two poles each
  double vibrato = 0;                                            // the vibrato's phase, turns
  std::uint32_t phase = 0;                                       // the tone's phase

  // This note's own onset, drawn at its start.
  double attack = 0, speak = 0, lead = 0, scoop = 0, scoopSeconds = 0, settle = 0, boost = 0,
         colourShift = 0;

  int block = -2;  // the control block `now` is for; -2 before the first
  Control now, next;
  int noise = -2;                                 // the noise chunk `white` is for
  std::array<float, kBreathNoiseFrames> white{};  // its noise
  float lastWhite = 0;                            // the noise's last value before it
};

// The start of a note of `instrument`, as performance `variant` gives it.
void startBreath(const BreathInstrument& instrument, std::uint32_t variant, BreathState* state);

// Adds the note's frames [pos, pos + frames), frame i scaled by gain[i]: its tone into `dry`
// (mono), its breath (still white, for its colour's bus) into `bus`. Frames left
// out (a silent stretch the mixer skips) only leave the note where it was, to go on from the
// frame asked for next.
void playBreath(const BreathInstrument& instrument, BreathState& state, int pos, int frames,
                const float* gain, float* dry, float* bus);

}  // namespace audio
