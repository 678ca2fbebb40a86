// Sung lines from the sound font's recorded voices (Choir Aahs, Voice Oohs): one sung breath
// per line, its pitch carried from note to note by the pitch wheel so that the voices glide
// like a sigh, shaped by our own loudness curve.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp.h"
#include "fluid.h"
#include "recipes.h"

namespace assetgen {

struct SungStep {
  double at = 0.0;     // seconds into the line
  double cents = 0.0;  // from A4
};

struct SungLine {
  int program = fluid::kChoirAahs;
  std::vector<SungStep> steps;  // by time; the first at 0
  double seconds = 4.0;         // until the voices let go
  double glide = 0.25;          // seconds from one pitch to the next
  double detuneCents = 0.0;     // this section sings a little off the others
  double vibratoRate = 5.0;
  double vibratoCents = 0.0;
  dsp::Curve loudness{{0.0, 1.0}};  // 0..1 over the line and its release
  int velocity = 90;
  std::uint64_t seed = 1;
};

inline constexpr double kSungRelease = 1.2;  // rendered after `seconds` for the voices' release

// The line, mono and dry, `seconds` + kSungRelease long. Throws if it has no steps.
Samples renderSung(fluid::Synth& synth, const SungLine& line);

}  // namespace assetgen
