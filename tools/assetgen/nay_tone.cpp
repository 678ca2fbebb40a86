#include "nay_tone.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "dsp.h"
#include "tuning.h"

namespace assetgen {
namespace {

using dsp::kRate;
using dsp::kTwoPi;

constexpr double kCurveStep = 0.0025;  // seconds between keys of the pitch curve
constexpr double kBreathShare = 0.2;   // breath noise against the tone at breath 1 (RMS)
constexpr int kMaxHarmonics = 24;
constexpr double kTopHz = 9000.0;    // no harmonic above this: the bore's tone is long gone there
constexpr int kControl = 32;         // samples between updates of the harmonics' levels
constexpr double kColourStep = 0.3;  // seconds between the keys of a harmonic's slow wavering
constexpr double kColourDb = 1.2;    // ...and how far it wavers, either way

double attackOf(const NayVoice& v, const NayBreath& b) {
  return b.attack >= 0.0 ? b.attack : v.attack;
}

// The step sounding at `t`.
std::size_t stepAt(const NayBreath& b, double t) {
  std::size_t s = 0;
  while (s + 1 < b.steps.size() && b.steps[s + 1].at <= t) ++s;
  return s;
}

// A raised-cosine dip around a tongued or slurred change of note: the breath breaks briefly.
double notch(double tau) {
  constexpr double kBefore = 0.025, kAfter = 0.045;
  if (tau <= -kBefore || tau >= kAfter) return 0.0;
  const double x = tau < 0.0 ? (tau + kBefore) / kBefore : 1.0 - tau / kAfter;
  return 0.5 - 0.5 * std::cos(dsp::kPi * x);
}

// Breath pressure over the breath, 0..1: a soft rise, a small swell, a slow sag, the breaks
// between notes, and at the end a fall that slows as it nears silence.
double pressureAt(const NayVoice& v, const NayBreath& b, double t) {
  const double attack = attackOf(v, b);
  const double rise = std::pow(dsp::smoothstep(t / attack), 0.8);
  const double swell = 1.0 + 0.04 * dsp::smoothstep((t - attack) / 0.7);
  const double sag = 1.0 - b.sag * std::min(1.0, t / b.seconds);
  const double toEnd = b.seconds - t;
  const double end = toEnd >= b.release ? 1.0 : std::pow(std::max(0.0, toEnd / b.release), 1.6);
  double breaks = 1.0;
  for (std::size_t s = 1; s < b.steps.size(); ++s) {
    breaks *= 1.0 - (b.steps[s].tongued ? 0.75 : 0.12) * notch(t - b.steps[s].at);
  }
  return rise * swell * sag * end * breaks;
}

// The puff of breath that starts the breath and every tongued note: quick, ahead of the tone,
// and gone before the tone has settled.
double chiffAt(const NayBreath& b, double t) {
  double c = 2.2 * std::exp(-t / 0.015) * dsp::smoothstep(t / 0.006);
  for (std::size_t s = 1; s < b.steps.size(); ++s) {
    const double tau = t - b.steps[s].at;
    if (b.steps[s].tongued && tau >= 0.0) c += 0.9 * std::exp(-tau / 0.03);
  }
  return c;
}

// Slow random wavering, zero on average: a sum of low-passed noise.
class Wander {
 public:
  Wander(std::uint64_t seed, double hz) : random_(seed), a_(hz), b_(hz) {}
  double next() { return 6.0 * b_.process(a_.process(random_.bipolar())); }

 private:
  dsp::Random random_;
  dsp::OnePoleLowPass a_, b_;
};

// How the vibrato swings: its rate, and the slow breathing of that rate.
struct Sway {
  double rate = 0.0;      // Hz
  double breathes = 0.7;  // Hz
  double phase0 = 0.0;    // of the breathing
};

Sway swayOf(const NayVoice& v, const NayBreath& b) {
  dsp::Random r(b.seed ^ 0x9a1bu);
  Sway s;
  s.rate = v.vibratoRate * r.uniform(0.96, 1.04);
  s.phase0 = r.uniform(0.0, kTwoPi);
  return s;
}

// Each step's pitch reached by a quick glide, a small scoop into the first that settles
// within the attack, vibrato that grows in on every note, a little drift, and the fall at the
// end.
dsp::Curve pitchCurve(const NayVoice& v, const NayBreath& b, const Sway& sway) {
  Wander drift(b.seed ^ 0x51ed27u, 1.5);
  std::vector<std::pair<double, double>> keys;
  double phase = 0.0;
  const int steps = static_cast<int>(std::ceil(b.seconds / kCurveStep));
  for (int i = 0; i <= steps; ++i) {
    const double t = i * kCurveStep;
    for (int k = 0; k < static_cast<int>(kCurveStep * kRate); ++k) drift.next();
    const std::size_t s = stepAt(b, t);
    const NayStep& step = b.steps[s];
    const double tau = t - step.at;
    double cents = step.cents;
    if (s > 0) {
      const double glide = step.tongued ? 0.5 * b.glide : b.glide;
      const double before = b.steps[s - 1].cents;
      cents = before + (step.cents - before) * dsp::smoothstep(tau / glide);
    }
    const double wobble =
        0.12 * std::sin(kTwoPi * sway.breathes * t + sway.phase0);  // the rate breathes too
    phase += kTwoPi * sway.rate * (1.0 + wobble * 0.25) * kCurveStep;
    // The vibrato grows in as a player's does: gently at first, to full depth over the ramp.
    const double grow = std::pow(dsp::smoothstep((tau - v.vibratoDelay) / b.vibratoRamp), 1.5);
    const double ending = 0.5 * dsp::smoothstep((t - (b.seconds - b.release)) / b.release);
    const double scoop = b.scoopCents * (1.0 - dsp::smoothstep(t / b.scoopSeconds));
    const double fall =
        b.fallCents * dsp::smoothstep((t - (b.seconds - 0.9 * b.release)) / (0.9 * b.release));
    const double depth = v.vibratoCents * step.vibrato * grow * (1.0 - ending);
    keys.emplace_back(t, cents + scoop + depth * std::sin(phase) + 1.5 * drift.next() + fall);
  }
  return dsp::Curve(std::move(keys));
}

// The pitch in Hz, sample by sample.
std::vector<double> pitchOf(const NayVoice& v, const NayBreath& b, std::size_t n) {
  const dsp::Curve cents = pitchCurve(v, b, swayOf(v, b));
  std::vector<double> hz(n);
  for (std::size_t i = 0; i < n; ++i)
    hz[i] = tuning::hzOf(cents.at(static_cast<double>(i) / kRate));
  return hz;
}

// Breath noise: bands at the note's first harmonics (the bore rings with the noise), a breathy
// band above them and a little air, following the pitch and rolled off above 6 kHz.
class BreathNoise {
 public:
  BreathNoise(const NayVoice& v, double hz)
      : voice_(v),
        hiss_(dsp::Biquad::bandPass(std::min(3600.0, 2.0 * hz + 1800.0), 0.8)),
        air_(dsp::Biquad::highPass(4500.0, 0.7)),
        top_(dsp::Biquad::lowPass(6500.0, 0.7)),
        top2_(dsp::Biquad::lowPass(9000.0, 0.6)) {}

  // `white`: the next sample of the white noise it shapes.
  double next(double hz, std::size_t i, double white) {
    if (i % 16 == 0) {
      first_.setBandPass(hz, 14.0);
      second_.setBandPass(2.0 * hz, 18.0);
      third_.setBandPass(3.0 * hz, 15.0);
    }
    const double bore =
        0.35 * first_.process(white) + 0.5 * second_.process(white) + 0.3 * third_.process(white);
    const double breathy = 0.12 * voice_.hiss * hiss_.process(white);
    const double air = 0.006 * voice_.hiss * air_.process(white);
    return top2_.process(top_.process(bore + breathy + air));
  }

 private:
  const NayVoice& voice_;
  dsp::Biquad first_, second_, third_, hiss_, air_, top_, top2_;
};

// The puff's own noise: a broad band of air round 3 kHz, unpitched.
class Puff {
 public:
  explicit Puff(std::uint64_t seed)
      : random_(seed),
        band_(dsp::Biquad::bandPass(2800.0, 0.6)),
        low_(dsp::Biquad::bandPass(900.0, 0.7)) {}
  double next() {
    const double white = random_.bipolar();
    return band_.process(white) + 0.4 * low_.process(white);
  }

 private:
  dsp::Random random_;
  dsp::Biquad band_, low_;
};

// A harmonic's slow change of colour, in dB: smooth steps between seeded random levels.
class Colour {
 public:
  Colour(std::uint64_t seed, double seconds) {
    dsp::Random random(seed);
    const auto count = static_cast<std::size_t>(seconds / kColourStep) + 3;
    for (std::size_t k = 0; k < count; ++k) keys_.push_back(random.uniform(-kColourDb, kColourDb));
  }
  double at(double t) const {
    const auto last = static_cast<long>(keys_.size()) - 2;
    const long key = std::clamp(static_cast<long>(std::floor(t / kColourStep)), 0L, last);
    const double x = t / kColourStep - static_cast<double>(key);
    const double from = keys_[static_cast<std::size_t>(key)];
    return from + (keys_[static_cast<std::size_t>(key + 1)] - from) * dsp::smoothstep(x);
  }

 private:
  std::vector<double> keys_;
};

// Slow random wavering of a level about 1, sample by sample.
std::vector<double> wavering(const NayVoice& v, std::uint64_t seed, std::size_t n) {
  Wander waver(seed, 3.0);
  std::vector<double> w(n);
  for (double& x : w) x = 1.0 + 0.05 * v.unsteadiness * waver.next();
  return w;
}

double rms(const Samples& x, long from, long to) {
  double e = 0.0;
  from = std::max(0L, from);
  to = std::min(to, static_cast<long>(x.size()));
  for (long i = from; i < to; ++i)
    e += static_cast<double>(x[static_cast<std::size_t>(i)]) * x[static_cast<std::size_t>(i)];
  return to > from ? std::sqrt(e / static_cast<double>(to - from)) : 0.0;
}

// Harmonic h's level against H1 at full pressure.
double profileDb(const NayVoice& v, int h) {
  if (h <= kProfileHarmonics) return v.harmonicsDb[static_cast<std::size_t>(h - 1)];
  return v.harmonicsDb.back() - v.tilt * std::log2(static_cast<double>(h) / kProfileHarmonics);
}

// The tone: the harmonics of the pitch curve, each at its level of the profile, darker where the
// breath is weak, each wavering slowly in colour. Harmonic h starts a quarter turn after h-1,
// which keeps the waveform from piling into one sharp peak.
Samples renderHarmonics(const NayVoice& v, const NayBreath& b, const std::vector<double>& pitch) {
  const std::size_t n = pitch.size();
  Samples tone(n);
  std::vector<Colour> colours;
  for (int h = 0; h < kMaxHarmonics; ++h)
    colours.emplace_back(b.seed * 31u + 7u * h + 1u, b.seconds + 2.0 * kControl / kRate);
  std::array<double, kMaxHarmonics> level{}, step{};
  const std::vector<double> steady = wavering(v, b.seed ^ 0x77u, n);
  const auto colourAt = [&](std::size_t k, long i) {
    return colours[k].at(static_cast<double>(i) / kRate);
  };
  double phase = 0.0;  // turns of the fundamental
  int under = 0;       // harmonics under kTopHz at the end of the block
  int sounding = 0;    // ...and those of the block before, which ramp out in this one
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = pitch[i];
    if (i % kControl == 0) {
      const auto end = static_cast<long>(i + kControl);
      const double tEnd = static_cast<double>(end) / kRate;
      const double p = pressureAt(v, b, tEnd);
      const double hzEnd = pitch[std::min(static_cast<std::size_t>(end), n - 1)];
      const int before = under;
      under = std::clamp(static_cast<int>(std::ceil(kTopHz / hzEnd)) - 1, 1, kMaxHarmonics);
      sounding = std::max(before, under);
      for (int h = 1; h <= sounding; ++h) {
        const auto k = static_cast<std::size_t>(h - 1);
        double target = 0.0;
        if (h * hzEnd < kTopHz) {
          const double darker = 20.0 * v.brightness * (h - 1) * 0.35 *
                                std::log10(std::max(p, 1e-3));  // dB, at most 0 near p = 1
          target = std::pow(10.0, (profileDb(v, h) + std::min(0.0, darker) +
                                   colourAt(k, end) * (h > 1 ? 1.0 : 0.15)) /
                                      20.0);
        }
        step[k] = (target - level[k]) / kControl;
      }
    }
    const double p = pressureAt(v, b, t);
    phase += hz / kRate;
    phase -= std::floor(phase);
    const double s1 = std::sin(kTwoPi * phase), c1 = std::cos(kTwoPi * phase);
    // sin(hθ) and cos(hθ) by the Chebyshev recurrence.
    double sPrev = 0.0, sNow = s1, cPrev = 1.0, cNow = c1, sum = 0.0;
    for (int h = 1; h <= sounding; ++h) {
      const auto k = static_cast<std::size_t>(h - 1);
      level[k] += step[k];
      static constexpr double kQuarter[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      const auto& q = kQuarter[k % 4];
      sum += level[k] * (q[0] * sNow + q[1] * cNow);
      const double sNext = 2.0 * c1 * sNow - sPrev, cNext = 2.0 * c1 * cNow - cPrev;
      sPrev = sNow, sNow = sNext, cPrev = cNow, cNow = cNext;
    }
    tone[i] = static_cast<float>(sum * p * steady[i]);
  }
  return tone;
}

}  // namespace

Samples renderNay(const NayVoice& v, const NayBreath& b) {
  if (b.steps.empty()) throw std::runtime_error("a nay breath without notes");
  const auto n = static_cast<std::size_t>(dsp::samplesFor(b.seconds));
  const std::vector<double> pitch = pitchOf(v, b, n);
  Samples tone = renderHarmonics(v, b, pitch);
  BreathNoise noiseOf(v, tuning::hzOf(b.steps.front().cents));
  std::vector<double> white(n);
  dsp::Random random(b.seed);
  for (double& w : white) w = random.bipolar();
  const std::vector<double> steady = wavering(v, b.seed ^ 0x78u, n);
  Puff puff(b.seed ^ 0xc41ffu);
  Samples noise(n), chiff(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double p = pressureAt(v, b, t);
    // The breath leads the tone in and lingers as it ends.
    const double lead = dsp::smoothstep(t / (0.45 * attackOf(v, b)));
    const double breathLevel = std::min(1.0, p + 0.05 * lead);
    noise[i] = static_cast<float>(noiseOf.next(pitch[i], i, white[i]) * breathLevel * steady[i]);
    chiff[i] = static_cast<float>(puff.next() * chiffAt(b, t));
  }
  // Breath against tone, measured over the body of the note so every pitch gets the same share;
  // the puff against the tone's full level.
  const long from = dsp::samplesFor(std::min(0.5, 0.3 * b.seconds));
  const long to = dsp::samplesFor(b.seconds - b.release);
  const double toneLevel = rms(tone, from, to), noiseLevel = rms(noise, from, to);
  const double share = noiseLevel > 0.0 ? kBreathShare * v.breath * toneLevel / noiseLevel : 0.0;
  const double puffLevel = rms(chiff, 0, dsp::samplesFor(0.01));
  const double puffShare = puffLevel > 0.0 ? 0.5 * toneLevel / puffLevel : 0.0;
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] += static_cast<float>(share * noise[i] + puffShare * chiff[i]);
  dsp::fadeEdges(&tone, 0.002, 0.02);
  return tone;
}

}  // namespace assetgen
