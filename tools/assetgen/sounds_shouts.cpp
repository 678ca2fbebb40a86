// The shout buttons' sounds: the exclamations "yaslam" and "hala" (four variants each, spoken
// by espeak-ng), two nay phrases, applause and ululation.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "crowd.h"
#include "dsp.h"
#include "nay_phrase.h"
#include "recipes.h"
#include "room.h"
#include "shout_voices.h"
#include "tuning.h"
#include "voice.h"

namespace assetgen {
namespace {

using tuning::degreeCents;

// The soloist who plays the two phrases: an expressive, slightly bright nay.
constexpr NayVoice kSoloist{.harmonicsDb = {0, -7, -12, -17, -22, -27, -32, -37},
                            .tilt = 16.0,
                            .breath = 1.15,
                            .hiss = 1.0,
                            .brightness = 0.42,
                            .vibratoRate = 5.4,
                            .vibratoCents = 13.0,
                            .vibratoDelay = 0.15,
                            .attack = 0.07,
                            .unsteadiness = 0.9};

PhraseNote note(const tuning::Maqam& m, double tonic, int degree, double seconds,
                bool tongued = false) {
  return {degreeCents(m, tonic, degree), seconds, tongued};
}

// Hijaz on D4: up to the fifth with a turn on it and back down, about 3.5 s with its room.
Phrase phraseOne() {
  const tuning::Maqam& h = tuning::kHijaz;
  const double d = tuning::kD4;
  return {{note(h, d, 0, 0.30), note(h, d, 1, 0.14), note(h, d, 2, 0.40), note(h, d, 3, 0.16),
           note(h, d, 4, 0.55), note(h, d, 5, 0.10), note(h, d, 4, 0.14), note(h, d, 3, 0.16),
           note(h, d, 2, 0.20), note(h, d, 1, 0.16), note(h, d, 0, 0.44, true)},
          0.55};
}

// Bayati on D4: falling from the fifth through its quarter-tone second, about 3.2 s.
Phrase phraseTwo() {
  const tuning::Maqam& b = tuning::kBayati;
  const double d = tuning::kD4;
  return {{note(b, d, 4, 0.40), note(b, d, 5, 0.12), note(b, d, 4, 0.12), note(b, d, 3, 0.30),
           note(b, d, 2, 0.25), note(b, d, 3, 0.10), note(b, d, 2, 0.12), note(b, d, 1, 0.30),
           note(b, d, 0, 0.74, true)},
          0.55};
}

Samples renderPhrase(const Phrase& p, std::uint64_t seed) {
  return withRoom(renderNayPhrase(kSoloist, p, seed), 0.22, 1.3, 0.2);
}

// Zaghrouta: a high "aa" followed by a fast tongue trill, rising at the end. At this pitch
// the voice tunes its first formant to the note, so the trill moves between an open and a
// half-closed shape rather than between the spoken "i" and "l".
constexpr Formants kTrillOpen{{950, 1900, 2900, 3800}, {120, 150, 200, 250}, {0, -6, -12, -20}};
constexpr Formants kTrillClosed{{700, 1450, 2700, 3600}, {120, 150, 200, 250}, {-6, -15, -22, -28}};

// One woman's zaghrouta: `pitch` scales the contour, the trill starts at `trillHz` (a full
// tongue cycle per period) and quickens by a little over one hertz to the end.
struct Ululation {
  double seconds, pitch, trillHz;
  std::uint64_t seed;
};

VoiceLine ululationLine(const Ululation& u) {
  const double d = u.seconds;
  const double trillFrom = 0.3, trillTo = d - 0.25;
  VoiceLine v;
  v.seconds = d;
  v.pitch =
      dsp::Curve{{0.0, 780 * u.pitch},       {0.2, 930 * u.pitch},      {0.45 * d, 960 * u.pitch},
                 {0.85 * d, 1010 * u.pitch}, {d - 0.2, 1150 * u.pitch}, {d, 1120 * u.pitch}};
  std::vector<std::pair<double, double>> loud{{0.0, 0.0}, {0.08, 1.0}};
  v.vowels = {{0.0, vowel::kA}, {0.25, kTrillOpen}};
  double t = trillFrom;
  bool tongueUp = true;
  while (t < trillTo) {
    const double rate = u.trillHz + 1.2 * (t - trillFrom) / (trillTo - trillFrom);
    t += 0.5 / rate;
    v.vowels.push_back({t, tongueUp ? kTrillClosed : kTrillOpen});
    loud.emplace_back(t, tongueUp ? 0.45 : 1.0);
    tongueUp = !tongueUp;
  }
  v.vowels.push_back({d, kTrillOpen});
  loud.emplace_back(trillTo + 0.1, 1.0);
  loud.emplace_back(d, 0.0);
  v.loudness = dsp::Curve(std::move(loud));
  v.tractScale = 1.0;
  v.breathiness = 0.03;
  v.seed = u.seed;
  return v;
}

// The lead and a second woman who joins a moment later, a little lower and softer.
Samples renderUlulation() {
  const std::uint64_t seed = dsp::seedFrom("snd_za4rodeh");
  Samples mix = renderVoice(ululationLine({3.3, 1.0, 6.6, seed}));
  dsp::mixInto(&mix, renderVoice(ululationLine({3.05, 0.92, 6.9, seed + 1})), dsp::samplesFor(0.2),
               0.5);
  return withRoom(mix, 0.25, 1.3, 0.2);
}

// Applause that fills the 6 s the button stays lit: a room full of clappers.
Samples renderClapping() {
  Applause a;
  a.clappers = 34;
  a.seed = dsp::seedFrom("snd_ta9feq");
  return withRoom(renderApplause(a), 0.3, 1.6, 0.0);
}

}  // namespace

SoundGroup shoutSounds() {
  SoundGroup group{"shouts", {}};
  const auto addShouts = [&](const char* stem, const std::vector<Shout>& shouts) {
    for (std::size_t i = 0; i < shouts.size(); ++i) {
      const Shout shout = shouts[i];
      group.recipes.push_back({std::string(stem) + std::to_string(i + 1),
                               [shout] { return renderShout(shout); }, Loudness::Foreground});
    }
  };
  addShouts("snd_yaslam_", yaslamShouts());
  addShouts("snd_hala_", halaShouts());
  group.recipes.push_back({"snd_l7n1",
                           [] { return renderPhrase(phraseOne(), dsp::seedFrom("snd_l7n1")); },
                           Loudness::Foreground});
  group.recipes.push_back({"snd_l7n2",
                           [] { return renderPhrase(phraseTwo(), dsp::seedFrom("snd_l7n2")); },
                           Loudness::Foreground});
  group.recipes.push_back({"snd_ta9feq", renderClapping, Loudness::Foreground});
  group.recipes.push_back({"snd_za4rodeh", renderUlulation, Loudness::Foreground});
  return group;
}

}  // namespace assetgen
