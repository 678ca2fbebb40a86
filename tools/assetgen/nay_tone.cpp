#include "nay_tone.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "dsp.h"
#include "pitch.h"
#include "tuning.h"

namespace assetgen {
namespace {

using dsp::kRate;
using dsp::kTwoPi;

constexpr double kCurveStep = 0.0025;  // seconds between keys of the pitch curve
constexpr double kLevelWindow = 0.03;  // seconds over which the recorded level is measured
constexpr double kBreathShare = 0.2;   // breath noise against the tone at breath 1 (RMS)
constexpr int kPitchCorrections = 2;   // renders that bend the recording back onto our pitch
constexpr double kSteadyCents = 12.0;  // pitch change over 20 ms below which a note is held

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
  const double swell = 1.0 + 0.08 * dsp::smoothstep((t - attack) / 0.7);
  const double sag = 1.0 - b.sag * std::min(1.0, t / b.seconds);
  const double toEnd = b.seconds - t;
  const double end = toEnd >= b.release ? 1.0 : std::pow(std::max(0.0, toEnd / b.release), 1.6);
  double breaks = 1.0;
  for (std::size_t s = 1; s < b.steps.size(); ++s) {
    breaks *= 1.0 - (b.steps[s].tongued ? 0.75 : 0.12) * notch(t - b.steps[s].at);
  }
  return rise * swell * sag * end * breaks;
}

// The puff of breath that starts the breath and every tongued note.
double chiffAt(const NayVoice& v, const NayBreath& b, double t) {
  const double attack = attackOf(v, b);
  double c = 1.6 * std::exp(-t / (0.6 * attack)) * dsp::smoothstep(t / (0.45 * attack));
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

// The pitch over the breath in cents from A4: each step's pitch reached by a quick glide, the
// scoop into the first, vibrato that fades in on every note, a little drift, and the fall at the
// end. Sampled as a curve for the synth's pitch wheel and the breath noise.
dsp::Curve pitchCurve(const NayVoice& v, const NayBreath& b) {
  const double attack = attackOf(v, b);
  Wander drift(b.seed ^ 0x51ed27u, 1.5);
  dsp::Random r(b.seed ^ 0x9a1bu);
  const double rate = v.vibratoRate * r.uniform(0.96, 1.04);
  const double phase0 = r.uniform(0.0, kTwoPi);
  std::vector<std::pair<double, double>> keys;
  double phase = phase0;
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
    const double wobble = 0.12 * std::sin(kTwoPi * 0.7 * t + phase0);  // the rate breathes too
    phase += kTwoPi * rate * (1.0 + wobble * 0.25) * kCurveStep;
    const double depth = v.vibratoCents * step.vibrato *
                         dsp::smoothstep((tau - v.vibratoDelay) / b.vibratoRamp) *
                         (1.0 - 0.5 * dsp::smoothstep((t - (b.seconds - b.release)) / b.release));
    const double scoop = b.scoopCents * (1.0 - dsp::smoothstep(t / (1.6 * attack)));
    const double fall =
        b.fallCents * dsp::smoothstep((t - (b.seconds - 0.9 * b.release)) / (0.9 * b.release));
    keys.emplace_back(t, cents + scoop + depth * std::sin(phase) + 1.5 * drift.next() + fall);
  }
  return dsp::Curve(std::move(keys));
}

// The recorded note's level, as a smooth moving RMS, so it can be replaced by our own breath.
std::vector<double> levelOf(const Samples& x) {
  const long w = dsp::samplesFor(kLevelWindow);
  const long n = static_cast<long>(x.size());
  std::vector<double> prefix(x.size() + 1, 0.0);
  for (long i = 0; i < n; ++i) {
    const double s = x[static_cast<std::size_t>(i)];
    prefix[static_cast<std::size_t>(i + 1)] = prefix[static_cast<std::size_t>(i)] + s * s;
  }
  std::vector<double> level(x.size());
  for (long i = 0; i < n; ++i) {
    const long a = std::max(0L, i - w / 2), b = std::min(n, i + w / 2);
    const double e = prefix[static_cast<std::size_t>(b)] - prefix[static_cast<std::size_t>(a)];
    level[static_cast<std::size_t>(i)] = std::sqrt(e / static_cast<double>(std::max(1L, b - a)));
  }
  return level;
}

// Breath noise: bands at the note's first harmonics (the bore rings with the noise), a breathy
// band above them and a little air, following the pitch and rolled off above 6 kHz.
class BreathNoise {
 public:
  BreathNoise(const NayVoice& v, double hz, std::uint64_t seed)
      : voice_(v),
        random_(seed),
        hiss_(dsp::Biquad::bandPass(std::min(3600.0, 2.0 * hz + 1800.0), 0.8)),
        air_(dsp::Biquad::highPass(4500.0, 0.7)),
        top_(dsp::Biquad::lowPass(6500.0, 0.7)),
        top2_(dsp::Biquad::lowPass(9000.0, 0.6)) {}

  double next(double hz, std::size_t i) {
    if (i % 16 == 0) {
      first_.setBandPass(hz, 14.0);
      second_.setBandPass(2.0 * hz, 12.0);
      third_.setBandPass(3.0 * hz, 10.0);
    }
    const double white = random_.bipolar();
    const double bore =
        first_.process(white) + 0.55 * second_.process(white) + 0.3 * third_.process(white);
    const double breathy = 0.12 * voice_.hiss * hiss_.process(white);
    const double air = 0.006 * voice_.hiss * air_.process(white);
    return top2_.process(top_.process(bore + breathy + air));
  }

 private:
  const NayVoice& voice_;
  dsp::Random random_;
  dsp::Biquad first_, second_, third_, hiss_, air_, top_, top2_;
};

double rms(const Samples& x, long from, long to) {
  double e = 0.0;
  from = std::max(0L, from);
  to = std::min(to, static_cast<long>(x.size()));
  for (long i = from; i < to; ++i)
    e += static_cast<double>(x[static_cast<std::size_t>(i)]) * x[static_cast<std::size_t>(i)];
  return to > from ? std::sqrt(e / static_cast<double>(to - from)) : 0.0;
}

// Removes the offset that the even harmonics bring, with a gentle high-pass.
class DcBlock {
 public:
  double process(double x) {
    const double y = x - x1_ + 0.9995 * y1_;
    x1_ = x;
    y1_ = y;
    return y;
  }

 private:
  double x1_ = 0.0, y1_ = 0.0;
};

}  // namespace

NayBreath singleNote(double cents, double seconds, std::uint64_t seed) {
  NayBreath b;
  b.steps = {{0.0, cents, false, 1.0}};
  b.seconds = seconds;
  b.seed = seed;
  return b;
}

namespace {

// The recorded flute alone, played from the key `centre` (cents from A4) and bent to `pitch`.
Samples renderFlute(fluid::Synth& synth, const NayVoice& v, const NayBreath& b,
                    const dsp::Curve& pitch, double centre) {
  std::vector<std::pair<double, double>> bend;
  for (const auto& [t, cents] : pitch.keys()) bend.emplace_back(t, cents - centre);
  fluid::Note fn;
  fn.program = fluid::kShakuhachi;
  fn.velocity = v.velocity;
  fn.cents = centre;
  fn.hold = b.seconds;
  fn.tail = 0.05;
  fn.bend = dsp::Curve(std::move(bend));
  Samples tone = synth.render(fn);
  tone.resize(static_cast<std::size_t>(dsp::samplesFor(b.seconds)), 0.0f);
  return tone;
}

// `asked` less the error of what it produced against `wanted`, frame by frame. Frames inside a
// glide from note to note are skipped (their error there says nothing of the recording), as are
// lone outliers, and the correction runs straight across the gaps.
dsp::Curve corrected(const dsp::Curve& asked, const dsp::Curve& wanted,
                     const std::vector<PitchFrame>& measured) {
  std::vector<std::pair<double, double>> raw;
  for (const PitchFrame& f : measured) {
    const double slope = std::fabs(wanted.at(f.t + 0.01) - wanted.at(f.t - 0.01));
    if (slope < kSteadyCents) raw.emplace_back(f.t, f.cents - wanted.at(f.t));
  }
  if (raw.size() < 3) return asked;
  std::vector<std::pair<double, double>> error;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const double a = raw[i > 0 ? i - 1 : i].second, m = raw[i].second;
    const double c = raw[i + 1 < raw.size() ? i + 1 : i].second;
    error.emplace_back(raw[i].first, std::max(std::min(a, m), std::min(std::max(a, m), c)));
  }
  const dsp::Curve e(std::move(error));
  std::vector<std::pair<double, double>> keys;
  for (const auto& [t, cents] : asked.keys()) keys.emplace_back(t, cents - e.at(t));
  return dsp::Curve(std::move(keys));
}

}  // namespace

Samples renderNay(fluid::Synth& synth, const NayVoice& v, const NayBreath& b) {
  if (b.steps.empty()) throw std::runtime_error("a nay breath without notes");
  const dsp::Curve pitch = pitchCurve(v, b);
  // The recording is played from the key in the middle of the breath's notes, so that no note
  // bends it further than half the breath's compass.
  double lowest = b.steps.front().cents, highest = lowest;
  for (const NayStep& s : b.steps) {
    lowest = std::min(lowest, s.cents);
    highest = std::max(highest, s.cents);
  }
  const double centre = 100.0 * std::round((lowest + highest) / 200.0);
  // The recording wavers and sits a little off on its own; measure what the flute played and
  // bend it back onto our pitch, twice, so that only the nay's own vibrato is left.
  dsp::Curve asked = pitch;
  Samples tone = renderFlute(synth, v, b, asked, centre);
  for (int pass = 0; pass < kPitchCorrections; ++pass) {
    asked = corrected(asked, pitch, trackPitch(tone, pitch, 0.0, b.seconds));
    tone = renderFlute(synth, v, b, asked, centre);
  }

  const std::vector<double> level = levelOf(tone);
  const double loudest = *std::max_element(level.begin(), level.end());
  if (loudest <= 0.0) throw std::runtime_error("the sound font's flute rendered silence");
  BreathNoise noiseOf(v, tuning::hzOf(b.steps.front().cents), b.seed);
  Wander waver(b.seed ^ 0x77u, 3.0);
  DcBlock dc;
  Samples noise(tone.size());
  for (std::size_t i = 0; i < tone.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double p = pressureAt(v, b, t);
    const double steady = 1.0 + 0.05 * v.unsteadiness * waver.next();
    // The recorded note at unit level, then at our breath's level.
    const double u = tone[i] / std::max(level[i], 0.03 * loudest);
    const double pressed = u + v.brightness * p * (0.6 * u * u + 0.5 * u * u * u);
    tone[i] = static_cast<float>(dc.process(pressed) * p * steady);
    // The breath leads the tone in and lingers as it ends.
    const double lead = dsp::smoothstep(t / (0.45 * attackOf(v, b)));
    const double breathLevel = std::min(1.0, p * 1.15 + 0.05 * lead) + chiffAt(v, b, t);
    noise[i] =
        static_cast<float>(noiseOf.next(tuning::hzOf(pitch.at(t)), i) * breathLevel * steady);
  }
  // Breath against tone, measured over the body of the note so every pitch gets the same share.
  const long from = dsp::samplesFor(std::min(0.5, 0.3 * b.seconds));
  const long to = dsp::samplesFor(b.seconds - b.release);
  const double toneLevel = rms(tone, from, to), noiseLevel = rms(noise, from, to);
  const double share = noiseLevel > 0.0 ? kBreathShare * v.breath * toneLevel / noiseLevel : 0.0;
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] += static_cast<float>(share * noise[i]);
  dsp::fadeEdges(&tone, 0.002, 0.02);
  return tone;
}

}  // namespace assetgen
