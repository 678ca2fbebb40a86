// The nay: the sound font's end-blown bamboo flute (recorded), given the nay's breath. A note is
// one breath: the flute is blown once and its pitch moved by the pitch wheel, so a run of
// slurred notes glides from finger to finger as on a real nay, without restarting the
// recording. The recorded level is then replaced by our own breath curve (soft attack, swell,
// a natural end), upper harmonics are added as the breath presses, and a layer of breath noise
// that follows the pitch is laid under it. Used by the pads, the melody shouts and the title tune.
#pragma once

#include <cstdint>
#include <vector>

#include "fluid.h"
#include "recipes.h"

namespace assetgen {

// How one nay speaks; each pad row's nay has its own.
struct NayVoice {
  double breath = 1.0;         // breath noise against the tone (1: usual)
  double hiss = 1.0;           // the airy top of the breath
  double brightness = 0.3;     // 0 dark .. 1 bright
  double vibratoRate = 5.2;    // Hz
  double vibratoCents = 12.0;  // depth, either way
  double vibratoDelay = 0.5;   // seconds into a note before it sets in
  double attack = 0.09;        // seconds for the breath to reach full pressure
  double unsteadiness = 1.0;   // slow wavering of the breath
  int velocity = 96;           // how hard the sampled flute is blown (its own brightness)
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
  double vibratoRamp = 0.6;    // seconds over which a note's vibrato grows to full depth
  double scoopCents = -30.0;   // the first step starts this far off and settles in the attack
  double fallCents = -22.0;    // the pitch sinks this far as the breath ends
  double sag = 0.12;           // how much the breath weakens over its length
  std::uint64_t seed = 1;
};

// A breath holding one pitch.
NayBreath singleNote(double cents, double seconds, std::uint64_t seed);

// The breath, mono and dry, `seconds` long, its pitch held to the steps (measured and
// corrected, so the recording's own wavering and tuning are taken out). Throws if the breath
// has no steps.
Samples renderNay(fluid::Synth& synth, const NayVoice& voice, const NayBreath& breath);

}  // namespace assetgen
