/*
 * Renders one flute note sample by sample as a sum of sine harmonics plus filtered noise. For each
 * sample, renderFlute draws one white noise value, filters it into slow wobbles of level and
 * pitch, reads the envelope and pitch offset for that time, advances the phase and mixes tone with
 * noise. The filters and the phase carry state between samples, so samples must be made in order
 * and each filter run once per sample.
 */
#include "flute.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp.h"

namespace assetgen {
namespace {

using dsp::kRate;
using dsp::kTwoPi;

// Relative levels of harmonics 1..8: a strong fundamental, weak upper partials, as an
// end-blown cane flute has.
constexpr std::array<double, 8> kHarmonics{1.0, 0.30, 0.19, 0.085, 0.055, 0.03, 0.018, 0.01};

struct Envelope {
  double breath;  // blowing pressure 0..1
  double chiff;   // the noisy onset
};

Envelope envelopeAt(const FluteNote& n, double t) {
  const double rise = dsp::smoothstep(t / n.attack);
  const double sag = 1.0 - n.sag * std::min(1.0, t / n.seconds);
  const double toEnd = n.seconds - t;
  const double fall = toEnd >= n.release ? 1.0 : dsp::smoothstep(toEnd / n.release);
  // The onset noise decays with a time constant of 0.0515 s at the default attack of 0.09; the
  // factor `rise` makes it start from zero instead of with a click.
  const double chiff = std::exp(-t / (0.35 * n.attack + 0.02)) * rise;
  return {rise * sag * fall, chiff * fall};
}

// Pitch offset in cents: the attack scoop plus vibrato that fades in after its delay.
double centsAt(const FluteNote& n, double t, double drift) {
  const double scoop = n.scoopCents * (1.0 - dsp::smoothstep(t / (1.8 * n.attack)));
  const double depth = n.vibratoCents * dsp::smoothstep((t - n.vibratoDelay) / 0.7);
  const double vibrato = depth * std::sin(kTwoPi * n.vibratoRate * t + 0.6 * drift);
  return scoop + vibrato + 3.0 * drift;
}

class Breath {
 public:
  // The hiss band follows the note up to a centre of 2600 Hz: a 200 Hz note puts it at 6 * 200 +
  // 900 = 2100, while at 440 Hz the cap applies.
  Breath(const FluteNote& n)
      : random_(n.seed),
        atPitch_(dsp::Biquad::bandPass(n.hz, 9.0)),
        atOctave_(dsp::Biquad::bandPass(2.0 * n.hz, 7.0)),
        hiss_(dsp::Biquad::bandPass(std::min(2600.0, 6.0 * n.hz + 900.0), 0.7)),
        flutter_(5.0),
        drift_(0.8) {}

  // Pitched noise around the tone, broadband hiss, and slow random wobbles of the breath.
  double pitched(double white) { return atPitch_.process(white) + 0.6 * atOctave_.process(white); }
  double hiss(double white) { return hiss_.process(white); }
  double white() { return random_.bipolar(); }
  double flutter(double white) { return flutter_.process(white); }
  double drift(double white) { return drift_.process(white); }

 private:
  dsp::Random random_;
  dsp::Biquad atPitch_, atOctave_, hiss_;
  dsp::OnePoleLowPass flutter_, drift_;
};

// Sum of the harmonics at phase `theta`, darker while the breath is weak.
double harmonicsAt(double theta, double breath, int count) {
  const double c = std::cos(theta);
  double prev = 0.0;
  double cur = std::sin(theta);
  double sum = kHarmonics[0] * cur;
  // At breath 0.5 this is 0.675, and as `tilt` gains the factor again at each harmonic, the third
  // sounds at 0.675 * 0.675 = 0.456 of its level.
  const double brightness = 0.35 + 0.65 * breath;
  double tilt = 1.0;
  for (int k = 1; k < count; ++k) {
    const double next = 2.0 * c * cur - prev;  // sin((k + 1) theta)
    prev = cur;
    cur = next;
    tilt *= brightness;
    sum += kHarmonics[static_cast<std::size_t>(k)] * tilt * cur;
  }
  return sum;
}

}  // namespace

Samples renderFlute(const FluteNote& n) {
  const long count = dsp::samplesFor(n.seconds);
  Samples out(static_cast<std::size_t>(std::max(0L, count)));
  Breath breath(n);
  // Truncation keeps the top harmonic within 0.42 of the sample rate, short of the 0.5 where it
  // would alias; the clamp keeps the fundamental and stays inside kHarmonics.
  const int harmonics =
      std::clamp(static_cast<int>(0.42 * kRate / n.hz), 1, static_cast<int>(kHarmonics.size()));
  double phase = 0.0;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double white = breath.white();
    const double flutter = 40.0 * breath.flutter(white);
    const double drift = 60.0 * breath.drift(white);
    const Envelope env = envelopeAt(n, t);
    // The pitch moves, so the phase sums each sample's own step; hz * t would jump whenever the
    // offset changed.
    phase += n.hz * dsp::centsToRatio(centsAt(n, t, drift)) / kRate;
    phase -= std::floor(phase);
    const double pressure = env.breath * (1.0 + 0.04 * flutter);
    const double tone = harmonicsAt(kTwoPi * phase, env.breath, harmonics) * pressure;
    const double noise = n.breath * (3.0 * breath.pitched(white) * env.breath +
                                     breath.hiss(white) * (0.22 * env.breath + 0.7 * env.chiff));
    out[static_cast<std::size_t>(i)] = static_cast<float>(tone + noise);
  }
  return out;
}

}  // namespace assetgen
