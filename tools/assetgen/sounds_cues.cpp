// Interface cues: clicks, the press and cancel ticks, the locked buzz and the spoken count-in.
#include <array>
#include <cmath>
#include <string>

#include "dsp.h"
#include "recipes.h"
#include "speech.h"

namespace assetgen {
namespace {

using dsp::kRate;
using dsp::kTwoPi;

// A struck resonance: sine partials (frequency ratio, level, decay seconds) with a short onset.
struct Partial {
  double ratio, level, decay;
};

template <std::size_t N>
void addStrike(Samples* out, double at, double hz, const std::array<Partial, N>& partials,
               double gain) {
  const long start = dsp::samplesFor(at);
  double longest = 0.0;
  for (const Partial& p : partials) longest = std::max(longest, p.decay);
  Samples s(static_cast<std::size_t>(dsp::samplesFor(longest * 8.0)));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double onset = std::min(1.0, t / 0.0008);
    double v = 0.0;
    for (const Partial& p : partials) {
      v += p.level * std::exp(-t / p.decay) * std::sin(kTwoPi * hz * p.ratio * t);
    }
    s[i] = static_cast<float>(gain * onset * v);
  }
  dsp::mixInto(out, s, start);
}

void addNoiseBurst(Samples* out, double at, double decay, double highPassHz, double gain,
                   std::uint64_t seed) {
  dsp::Random r(seed);
  dsp::Biquad hp = dsp::Biquad::highPass(highPassHz, 0.7);
  Samples s(static_cast<std::size_t>(dsp::samplesFor(decay * 8.0)));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = static_cast<float>(gain * std::exp(-t / decay) * hp.process(r.bipolar()));
  }
  dsp::mixInto(out, s, dsp::samplesFor(at));
}

Samples silence(double seconds) {
  return Samples(static_cast<std::size_t>(dsp::samplesFor(seconds)), 0.0f);
}

// Fits `s` to exactly `seconds`, so the cue's length does not depend on its tails.
Samples fitted(Samples s, double seconds) {
  s.resize(static_cast<std::size_t>(dsp::samplesFor(seconds)), 0.0f);
  dsp::fadeEdges(&s, 0.0, 0.005);
  return s;
}

Samples click() {
  Samples s = silence(0.04);
  addNoiseBurst(&s, 0.0, 0.0015, 2000.0, 1.0, dsp::seedFrom("snd_click"));
  addStrike(&s, 0.0, 1800.0, std::array<Partial, 1>{{{1.0, 0.5, 0.006}}}, 1.0);
  return fitted(s, 0.04);
}

Samples tick(double hz, double decay, double seconds) {
  Samples s = silence(seconds);
  addStrike(&s, 0.0, hz, std::array<Partial, 2>{{{1.0, 1.0, decay}, {2.0, 0.25, decay * 0.5}}},
            1.0);
  return fitted(s, seconds);
}

// Two short dull buzzes, the second a little lower: "no".
Samples locked() {
  Samples s = silence(0.32);
  const std::array<double, 2> starts{0.0, 0.16};
  const std::array<double, 2> pitches{116.0, 98.0};
  for (std::size_t b = 0; b < 2; ++b) {
    dsp::Biquad body = dsp::Biquad::lowPass(850.0, 0.9);
    double phase = 0.0;
    Samples buzz(static_cast<std::size_t>(dsp::samplesFor(0.11)));
    for (float& v : buzz) {
      const double dt = pitches[b] / kRate;
      phase += dt;
      if (phase >= 1.0) phase -= 1.0;
      v = static_cast<float>(body.process(2.0 * phase - 1.0 - dsp::polyBlep(phase, dt)));
    }
    dsp::fadeEdges(&buzz, 0.006, 0.02);
    dsp::mixInto(&s, buzz, dsp::samplesFor(starts[b]));
  }
  return fitted(s, 0.32);
}

// The count-in: "one, two, three, four", one every 0.5 s (30 frames at 60 fps), each on a soft
// woodblock tick that marks the beat exactly; the last count higher, the downbeat to come.
constexpr double kCountBeat = 0.5;
constexpr double kLongestCount = 0.4;  // a count ends well before the next beat

Utterance countLine(int k) {
  static constexpr const char* kWords[4] = {"one", "two", "three", "four"};
  return {"en-us+f3", kWords[k], 230, k == 3 ? 68 : 56, 40};
}

Samples countIn() {
  constexpr std::array<Partial, 3> kBlock{
      {{1.0, 1.0, 0.035}, {1.72, 0.4, 0.02}, {2.9, 0.15, 0.01}}};
  Samples s = silence(4 * kCountBeat);
  for (int i = 0; i < 4; ++i) {
    const double at = kCountBeat * i;
    addStrike(&s, at, i == 3 ? 1320.0 : 990.0, kBlock, 0.8);
    addNoiseBurst(&s, at, 0.0015, 1500.0, 0.5,
                  dsp::seedFrom("snd_1234") + static_cast<unsigned>(i));
    Samples word = speak(countLine(i));
    float peak = 0.0f;
    for (const float v : word) peak = std::max(peak, std::fabs(v));
    if (word.size() > static_cast<std::size_t>(dsp::samplesFor(kLongestCount))) {
      word.resize(static_cast<std::size_t>(dsp::samplesFor(kLongestCount)));
      dsp::fadeEdges(&word, 0.0, 0.04);
    }
    dsp::mixInto(&s, word, dsp::samplesFor(at + 0.004), peak > 0.0f ? 0.75 / peak : 0.0);
  }
  return fitted(s, 4 * kCountBeat);
}

}  // namespace

std::vector<Utterance> countInLines() {
  std::vector<Utterance> lines;
  for (int k = 0; k < 4; ++k) lines.push_back(countLine(k));
  return lines;
}

SoundGroup cueSounds() {
  return {"cues",
          {
              {"snd_click", click, Loudness::Cue},
              {"snd_click_a", [] { return tick(2400.0, 0.012, 0.06); }, Loudness::Cue},
              {"snd_click_b", [] { return tick(1100.0, 0.018, 0.08); }, Loudness::Cue},
              {"snd_locked", locked, Loudness::Alert},
              {"snd_1234", countIn, Loudness::CountIn},
          }};
}

}  // namespace assetgen
