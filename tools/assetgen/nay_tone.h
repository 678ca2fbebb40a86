// The nay, synthesised offline: a bore's harmonics over a breath. A note is one breath: the
// harmonics follow one pitch curve, so a run of slurred notes glides from finger to finger as
// on a real nay. Each player's nay has its own harmonic profile, the breath presses the upper
// harmonics out as it swells, and a layer of breath noise that rings at the first harmonics
// lies under the tone, with a puff of air (the chiff) as the breath starts. Used by the melody
// shouts and the title tune (the pads are played by the mixer, assets/pad_voices.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "recipes.h"

namespace assetgen {

inline constexpr int kProfileHarmonics = 8;

// How one nay speaks; each pad row's nay has its own.
struct NayVoice {
  // H1..H8 in dB against H1 (H1 is 0), with the breath at full pressure; higher harmonics fall
  // on from H8 by `tilt` dB an octave.
  std::array<double, kProfileHarmonics> harmonicsDb{0, -9, -14, -20, -25, -30, -35, -40};
  double tilt = 18.0;
  double breath = 1.0;         // breath noise against the tone (1: usual)
  double hiss = 1.0;           // the airy top of the breath
  double brightness = 0.3;     // how far a weak breath darkens the upper harmonics, 0..1
  double vibratoRate = 5.2;    // Hz
  double vibratoCents = 12.0;  // depth, either way
  double vibratoDelay = 0.2;   // seconds into a note before it sets in
  double attack = 0.09;        // seconds for the breath to reach full pressure
  double unsteadiness = 1.0;   // slow wavering of the breath
};

// One fingered pitch within a breath.
struct NayStep {
  double at = 0.0;       // seconds into the breath
  double cents = 0.0;    // from A4
  bool tongued = false;  // started with the tongue: a short break and a puff of breath
  double vibrato = 1.0;  // scales the voice's vibrato depth for this step
};

struct NayBreath {
  std::vector<NayStep> steps;  // by time; the first at 0
  double seconds = 3.5;        // whole length, the end included
  double release = 0.55;       // the breath dies away over this, at the end
  double attack = -1.0;        // seconds; below 0: the voice's own
  double glide = 0.035;        // seconds from one step's pitch to the next
  double vibratoRamp = 1.0;    // seconds over which a note's vibrato grows to full depth
  double scoopCents = -20.0;   // the first step starts this far off and settles at once
  double scoopSeconds = 0.06;  // ...over this
  double fallCents = -22.0;    // the pitch sinks this far as the breath ends
  double sag = 0.12;           // how much the breath weakens over its length
  std::uint64_t seed = 1;
};

// The breath, mono and dry, `seconds` long. Throws if the breath has no steps.
Samples renderNay(const NayVoice& voice, const NayBreath& breath);

}  // namespace assetgen
