// The nay tone: a breathy end-blown flute made of a few harmonics and band-passed breath
// noise. Used by the pads, the melody shouts and the title tune.
#pragma once

#include <cstdint>

#include "recipes.h"

namespace assetgen {

struct FluteNote {
  double hz = 440.0;
  double seconds = 3.5;        // whole length, release included
  double attack = 0.09;        // breath reaches full pressure
  double release = 0.45;       // fade at the end
  double vibratoDelay = 0.5;   // vibrato fades in after this
  double vibratoRate = 5.2;    // Hz
  double vibratoCents = 14.0;  // depth, either way
  double breath = 1.0;         // amount of breath noise (1: usual)
  double scoopCents = -35.0;   // the note starts this far off and settles during the attack
  double sag = 0.15;           // how much the breath weakens over the note
  std::uint64_t seed = 1;
};

Samples renderFlute(const FluteNote& note);

}  // namespace assetgen
