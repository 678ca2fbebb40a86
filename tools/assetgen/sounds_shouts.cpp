// The shout buttons' sounds: the exclamations "yaslam" and "hala" (four voices each), two nay
// phrases, applause and ululation.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "crowd.h"
#include "dsp.h"
#include "flute.h"
#include "recipes.h"
#include "room.h"
#include "tuning.h"
#include "voice.h"

namespace assetgen {
namespace {

// One speaker's exclamation: base pitch, tract, length and pitch contour (semitones from the
// base at fractions of the length).
struct Exclamation {
  double hz;
  double tractScale;
  double seconds;
  std::vector<std::pair<double, double>> contour;
};

dsp::Curve pitchCurve(const Exclamation& e) {
  std::vector<std::pair<double, double>> keys;
  for (const auto& [x, semitones] : e.contour) {
    keys.emplace_back(x * e.seconds, e.hz * dsp::centsToRatio(100.0 * semitones));
  }
  return dsp::Curve(std::move(keys));
}

// "ya-salaam": the glide i to a, the hiss of the s, then a long "laam" closing on m.
VoiceLine yaslamLine(const Exclamation& e, std::uint64_t seed) {
  const double d = e.seconds;
  VoiceLine v;
  v.seconds = d;
  v.pitch = pitchCurve(e);
  v.loudness =
      dsp::Curve{{0.0, 0.0},      {0.04 * d, 0.8}, {0.22 * d, 1.0}, {0.3 * d, 0.5}, {0.36 * d, 0.5},
                 {0.46 * d, 0.8}, {0.6 * d, 1.0},  {0.85 * d, 0.8}, {d, 0.0}};
  v.vowels = {{0.0, vowel::kI},      {0.14 * d, vowel::kA}, {0.28 * d, vowel::kA},
              {0.38 * d, vowel::kL}, {0.48 * d, vowel::kA}, {0.84 * d, vowel::kA},
              {0.95 * d, vowel::kM}};
  v.voicing = dsp::Curve{{0.26 * d, 1.0}, {0.29 * d, 0.0}, {0.36 * d, 0.0}, {0.39 * d, 1.0}};
  v.frication = dsp::Curve{{0.26 * d, 0.0}, {0.29 * d, 1.0}, {0.36 * d, 1.0}, {0.38 * d, 0.0}};
  v.fricationHz = 6500.0;
  v.tractScale = e.tractScale;
  v.breathiness = 0.05;
  v.vibratoCents = 18.0;
  v.vibratoDelay = 0.55 * d;
  v.seed = seed;
  return v;
}

// "ha-laa": a breathy h, the first a, a dip into the l, and the long second a.
VoiceLine halaLine(const Exclamation& e, std::uint64_t seed) {
  const double d = e.seconds;
  VoiceLine v;
  v.seconds = d;
  v.pitch = pitchCurve(e);
  v.loudness = dsp::Curve{{0.0, 0.3},       {0.1 * d, 0.9}, {0.3 * d, 1.0},  {0.4 * d, 0.6},
                          {0.48 * d, 0.75}, {0.6 * d, 1.0}, {0.85 * d, 0.8}, {d, 0.0}};
  v.vowels = {{0.0, vowel::kA},      {0.36 * d, vowel::kA}, {0.43 * d, vowel::kL},
              {0.52 * d, vowel::kA}, {0.8 * d, vowel::kA},  {d, vowel::kE}};
  v.voicing = dsp::Curve{{0.0, 0.0}, {0.09 * d, 0.0}, {0.13 * d, 1.0}};
  v.aspiration = dsp::Curve{{0.0, 1.0}, {0.1 * d, 0.8}, {0.14 * d, 0.0}, {0.86 * d, 0.0}, {d, 0.5}};
  v.tractScale = e.tractScale;
  v.breathiness = 0.06;
  v.vibratoCents = 15.0;
  v.vibratoDelay = 0.6 * d;
  v.seed = seed;
  return v;
}

const std::array<Exclamation, 4>& yaslams() {
  static const std::array<Exclamation, 4> k{{
      {140, 1.0, 1.05, {{0, 0}, {0.25, 2}, {0.55, 5}, {0.8, 3}, {1, -2}}},
      {112, 0.96, 0.9, {{0, 7}, {0.3, 6}, {0.6, 4}, {1, -3}}},
      {235, 1.17, 1.2, {{0, 0}, {0.5, 2}, {0.8, 7}, {1, 6}}},
      {165, 1.04, 1.3, {{0, 0}, {0.2, 4}, {0.45, 2}, {0.62, 6}, {0.86, 3}, {1, 0}}},
  }};
  return k;
}

const std::array<Exclamation, 4>& halas() {
  static const std::array<Exclamation, 4> k{{
      {150, 1.0, 0.9, {{0, 0}, {0.45, 3}, {0.65, 5}, {1, 1}}},
      {245, 1.17, 1.0, {{0, 5}, {0.5, 3}, {1, -4}}},
      {120, 0.97, 1.15, {{0, -2}, {0.5, 4}, {1, 7}}},
      {205, 1.14, 1.3, {{0, 0}, {0.3, 4}, {0.6, 7}, {0.85, 5}, {1, 2}}},
  }};
  return k;
}

constexpr double kShoutRoomTail = 0.18;

Samples voiced(const VoiceLine& v) {
  return withRoom(renderVoice(v), 0.22, 1.0, kShoutRoomTail);
}

// A nay phrase: notes (maqam degree, seconds) played legato, the last one let ring.
struct Phrase {
  const tuning::Maqam* maqam;
  double tonic;
  std::vector<std::pair<int, double>> notes;
};

Samples renderPhrase(const Phrase& p, std::uint64_t seed) {
  Samples out;
  double at = 0.0;
  for (std::size_t i = 0; i < p.notes.size(); ++i) {
    const auto [degree, seconds] = p.notes[i];
    const bool last = i + 1 == p.notes.size();
    FluteNote n;
    n.hz = tuning::hzOf(tuning::degreeCents(*p.maqam, p.tonic, degree));
    n.seconds = seconds + (last ? 0.0 : 0.08);  // overlap into the next note
    n.attack = i == 0 ? 0.08 : 0.035;
    n.release = last ? 0.55 : 0.07;
    n.scoopCents = i == 0 ? -35.0 : -12.0;
    n.vibratoDelay = 0.3;
    n.vibratoCents = seconds > 0.5 ? 14.0 : 6.0;
    n.sag = 0.05;
    n.seed = seed + i;
    dsp::mixInto(&out, renderFlute(n), dsp::samplesFor(at));
    at += seconds;
  }
  return withRoom(out, 0.2, 1.2, 0.2);
}

// Hijaz on D4, rising to the fifth and back: about 3.5 s.
Phrase phraseOne() {
  return {&tuning::kHijaz,
          tuning::kD4,
          {{0, 0.3},
           {1, 0.22},
           {2, 0.5},
           {3, 0.28},
           {4, 0.7},
           {3, 0.22},
           {2, 0.22},
           {1, 0.25},
           {0, 0.6}}};
}

// Bayati on D4, falling from the fifth: about 3.2 s.
Phrase phraseTwo() {
  return {&tuning::kBayati,
          tuning::kD4,
          {{4, 0.45}, {5, 0.2}, {4, 0.2}, {3, 0.3}, {2, 0.3}, {1, 0.35}, {0, 1.0}}};
}

// Zaghrouta: a high "aa" followed by a fast tongue trill, rising at the end. At this pitch
// the voice tunes its first formant to the note, so the trill moves between an open and a
// half-closed shape rather than between the spoken "i" and "l".
constexpr Formants kTrillOpen{{950, 1900, 2900, 3800}, {120, 150, 200, 250}, {0, -6, -12, -20}};
constexpr Formants kTrillClosed{{700, 1450, 2700, 3600}, {120, 150, 200, 250}, {-6, -15, -22, -28}};

VoiceLine ululationLine(std::uint64_t seed) {
  constexpr double kSeconds = 3.3;
  constexpr double kTrillFrom = 0.3, kTrillTo = 3.05;
  VoiceLine v;
  v.seconds = kSeconds;
  v.pitch = dsp::Curve{{0.0, 780}, {0.2, 930}, {1.5, 960}, {2.8, 1010}, {3.1, 1150}, {3.3, 1120}};
  std::vector<std::pair<double, double>> loud{{0.0, 0.0}, {0.08, 1.0}};
  v.vowels = {{0.0, vowel::kA}, {0.25, kTrillOpen}};
  double t = kTrillFrom;
  bool tongueUp = true;
  while (t < kTrillTo) {
    const double rate = 6.6 + 1.2 * (t - kTrillFrom) / (kTrillTo - kTrillFrom);  // speeds up
    t += 0.5 / rate;
    v.vowels.push_back({t, tongueUp ? kTrillClosed : kTrillOpen});
    loud.emplace_back(t, tongueUp ? 0.45 : 1.0);
    tongueUp = !tongueUp;
  }
  v.vowels.push_back({kSeconds, kTrillOpen});
  loud.emplace_back(kTrillTo + 0.1, 1.0);
  loud.emplace_back(kSeconds, 0.0);
  v.loudness = dsp::Curve(std::move(loud));
  v.tractScale = 1.0;
  v.breathiness = 0.03;
  v.seed = seed;
  return v;
}

}  // namespace

SoundGroup shoutSounds() {
  SoundGroup group{"shouts", {}};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string y = "snd_yaslam_" + std::to_string(i + 1);
    const VoiceLine yl = yaslamLine(yaslams()[i], dsp::seedFrom(y));
    group.recipes.push_back({y, [yl] { return voiced(yl); }, -3.0});
    const std::string h = "snd_hala_" + std::to_string(i + 1);
    const VoiceLine hl = halaLine(halas()[i], dsp::seedFrom(h));
    group.recipes.push_back({h, [hl] { return voiced(hl); }, -3.0});
  }
  group.recipes.push_back(
      {"snd_l7n1", [] { return renderPhrase(phraseOne(), dsp::seedFrom("snd_l7n1")); }, -3.0});
  group.recipes.push_back(
      {"snd_l7n2", [] { return renderPhrase(phraseTwo(), dsp::seedFrom("snd_l7n2")); }, -3.0});
  group.recipes.push_back({"snd_ta9feq",
                           [] {
                             Applause a;
                             a.seed = dsp::seedFrom("snd_ta9feq");
                             return withRoom(renderApplause(a), 0.3, 1.6, 0.0);
                           },
                           -3.0});
  group.recipes.push_back({"snd_za4rodeh",
                           [] {
                             return withRoom(renderVoice(ululationLine(dsp::seedFrom("za4rodeh"))),
                                             0.25, 1.2, 0.2);
                           },
                           -3.0});
  return group;
}

}  // namespace assetgen
