/*
 * Renders one sung line sample by sample. Pulses at the wobbled pitch and seeded noise form a
 * source, which four parallel band-pass resonators shape into vowels, with hiss added after them.
 * The pulse phase and filter memories carry over between samples, so samples must be made in
 * order.
 */
#include "voice.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

using dsp::kRate;

constexpr int kCoefficientStep = 16;  // samples between resonator updates

Formants blend(const Formants& a, const Formants& b, double x) {
  Formants f{};
  for (std::size_t k = 0; k < 4; ++k) {
    f.hz[k] = a.hz[k] + (b.hz[k] - a.hz[k]) * x;
    f.bandwidth[k] = a.bandwidth[k] + (b.bandwidth[k] - a.bandwidth[k]) * x;
    f.levelDb[k] = a.levelDb[k] + (b.levelDb[k] - a.levelDb[k]) * x;
  }
  return f;
}

// Expects keys sorted by time and holds the first and last shapes outside their range. Two keys at
// the same time make a jump rather than a glide.
Formants formantsAt(const std::vector<VowelKey>& keys, double t) {
  if (keys.empty()) return vowel::kA;
  if (t <= keys.front().t) return keys.front().formants;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].t) {
      const double span = keys[i].t - keys[i - 1].t;
      const double x = span > 0.0 ? (t - keys[i - 1].t) / span : 1.0;
      return blend(keys[i - 1].formants, keys[i].formants, dsp::smoothstep(x));
    }
  }
  return keys.back().formants;
}

class Tract {
 public:
  void tune(const Formants& f, double scale) {
    for (std::size_t k = 0; k < 4; ++k) {
      const double hz = f.hz[k] * scale;
      // The scale cancels in the Q, so a smaller tract moves the centres but keeps each
      // resonance's relative width: 730 Hz over 80 Hz stays about 9.1.
      resonators_[k].setBandPass(hz, hz / (f.bandwidth[k] * scale));
      gains_[k] = std::pow(10.0, f.levelDb[k] / 20.0);
    }
  }
  double process(double x) {
    double y = 0.0;
    for (std::size_t k = 0; k < 4; ++k) y += gains_[k] * resonators_[k].process(x);
    return y;
  }

 private:
  std::array<dsp::Biquad, 4> resonators_;
  std::array<double, 4> gains_{};
};

// Glottal pulses: a band-limited sawtooth, differenced into a flat pulse train so that the
// formant levels set the spectrum.
class Glottis {
 public:
  double next(double hz) {
    const double dt = hz / kRate;
    phase_ += dt;
    // One subtraction is enough only while hz stays below the sample rate.
    if (phase_ >= 1.0) phase_ -= 1.0;
    const double saw = 2.0 * phase_ - 1.0 - dsp::polyBlep(phase_, dt);
    const double pulse = saw - 0.97 * last_;
    last_ = saw;
    return pulse;
  }
  double phase() const { return phase_; }

 private:
  double phase_ = 0.0;
  double last_ = 0.0;
};

double vibratoCents(const VoiceLine& v, double t) {
  const double depth = v.vibratoCents * dsp::smoothstep((t - v.vibratoDelay) / 0.4);
  // The sine runs from the start of the line, not from vibratoDelay; only its depth fades in.
  return depth * std::sin(dsp::kTwoPi * v.vibratoRate * t);
}

}  // namespace

Samples renderVoice(const VoiceLine& v) {
  const long count = dsp::samplesFor(v.seconds);
  // A negative count must become zero before the cast, or it would ask for a huge buffer.
  Samples out(static_cast<std::size_t>(std::max(0L, count)));
  dsp::Random random(v.seed);
  dsp::OnePoleLowPass jitter(18.0);
  dsp::Biquad hiss = dsp::Biquad::bandPass(v.fricationHz, 1.6);
  Glottis glottis;
  Tract tract;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % kCoefficientStep == 0) tract.tune(formantsAt(v.vowels, t), v.tractScale);
    // One draw per sample feeds the wobble, breath and hiss; another draw here would change the
    // output for every seed.
    const double white = random.bipolar();
    const double wobble = 1.0 + 0.35 * jitter.process(white);  // a little irregularity
    const double hz = v.pitch.at(t) * dsp::centsToRatio(vibratoCents(v, t)) * wobble;
    const double loud = v.loudness.at(t);
    const double pulse = glottis.next(hz) * v.voicing.at(t);
    // Breath noise is strongest while the folds are open, in the first part of each cycle.
    const double open = glottis.phase() < 0.6 ? 1.0 : 0.4;
    const double breath = white * (v.breathiness * open + 0.15 * v.aspiration.at(t));
    // Loudness acts before the resonators, so they ring on after it drops; the hiss below ignores
    // it.
    const double voiced = tract.process((pulse + breath) * loud);
    out[static_cast<std::size_t>(i)] =
        static_cast<float>(voiced + 0.035 * v.frication.at(t) * hiss.process(white));
  }
  return out;
}

}  // namespace assetgen
