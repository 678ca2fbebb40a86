// A singing voice by formant synthesis: a band-limited glottal pulse train and breath noise
// through four resonators that glide from vowel to vowel. Used by the ululation, whose fast
// tongue trill between two mouth shapes no recorded voice of the sound font can make.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp.h"
#include "recipes.h"

namespace assetgen {

// The four lowest resonances of the vocal tract: centre, bandwidth (Hz) and level (dB).
struct Formants {
  std::array<double, 4> hz;
  std::array<double, 4> bandwidth;
  std::array<double, 4> levelDb;
};

namespace vowel {
// Average adult male values; a smaller tract scales the centres up (VoiceLine::tractScale).
inline constexpr Formants kA{{730, 1090, 2440, 3400}, {80, 90, 120, 180}, {0, -5, -16, -22}};
inline constexpr Formants kE{{530, 1840, 2480, 3500}, {60, 100, 120, 180}, {0, -10, -14, -22}};
inline constexpr Formants kI{{280, 2250, 2900, 3600}, {50, 100, 120, 180}, {0, -16, -14, -22}};
inline constexpr Formants kO{{570, 840, 2410, 3400}, {70, 80, 110, 180}, {0, -6, -24, -30}};
inline constexpr Formants kU{{310, 870, 2250, 3300}, {50, 80, 100, 180}, {0, -12, -30, -34}};
// Voiced consonants held like vowels: the lateral "l" and the closed hum "m".
inline constexpr Formants kL{{360, 1250, 2700, 3400}, {60, 100, 140, 200}, {-4, -16, -24, -30}};
inline constexpr Formants kM{{250, 1000, 2200, 3300}, {60, 120, 160, 200}, {-6, -26, -32, -38}};
}  // namespace vowel

struct VowelKey {
  double t;
  Formants formants;
};

struct VoiceLine {
  double seconds = 1.0;
  dsp::Curve pitch;               // Hz
  dsp::Curve loudness;            // 0..1, shapes the source
  std::vector<VowelKey> vowels;   // sorted by time; glides between keys
  dsp::Curve voicing{{0, 1}};     // 0: the folds stop (for "s" and "h")
  dsp::Curve aspiration{{0, 0}};  // breath noise through the tract ("h"), 0..1
  dsp::Curve frication{{0, 0}};   // hiss at fricationHz outside the tract ("s"), 0..1
  double fricationHz = 6000.0;
  double tractScale = 1.0;    // 1 a man, ~1.17 a woman
  double breathiness = 0.04;  // steady breath in the voice
  double vibratoRate = 5.5;
  double vibratoCents = 0.0;
  double vibratoDelay = 0.3;
  std::uint64_t seed = 1;
};

Samples renderVoice(const VoiceLine& line);

}  // namespace assetgen
