#include "audio/breath_instrument.h"

#include <algorithm>
#include <cmath>

#include "audio/exact_math.h"
#include "audio/wav.h"

namespace audio {
namespace {

constexpr double kA4 = 440.0;
constexpr double kControlRate = static_cast<double>(kSampleRate) / kBreathControlFrames;
constexpr double kWhitePower = 1.0 / 3.0;  // of white noise even on [-1, 1)

// The speed of each slow process, Hz (the roughness goes with the note's pitch).
constexpr double kSlowHz[] = {1.5, 0.7, 0.4, 0.6, 1.5};

SlowFilter slowFilter(double hz) {
  SlowFilter f;
  f.k = 1.0 - exact::exp(-2.0 * exact::kPi * hz / kControlRate);
  // Two one-poles in a row: h[n] = k^2 (n + 1) a^n, a = 1 - k; the sum of its squares.
  const double a = 1.0 - f.k, a2 = a * a;
  const double gain = f.k * f.k * f.k * f.k * (1.0 + a2) / ((1.0 - a2) * (1.0 - a2) * (1.0 - a2));
  f.scale = 1.0 / std::sqrt(gain * kWhitePower);
  return f;
}

// |B(e^jw)|^2 / |A(e^jw)|^2 of a biquad with a0 = 1.
double biquadPower(const double b[3], const double a[3], double turns) {
  const double c1 = exact::cosTurns(turns), c2 = exact::cosTurns(2.0 * turns);
  const auto power = [&](const double x[3]) {
    return x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + 2.0 * (x[0] * x[1] + x[1] * x[2]) * c1 +
           2.0 * x[0] * x[2] * c2;
  };
  return power(b) / power(a);
}

// Harmonic h's level in dB against H1, at full breath, for this note.
double brightDb(const BreathRecipe& r, int h, double octavesUp) {
  const double profile = h <= kBreathProfileHarmonics
                             ? r.harmonicsDb[static_cast<std::size_t>(h - 1)]
                             : r.harmonicsDb.back() - r.tilt * exact::log2(static_cast<double>(h) /
                                                                           kBreathProfileHarmonics);
  return profile - r.fallPerOctave * std::sqrt(h - 1.0) * octavesUp;
}

}  // namespace

// The meter's filters at 48 kHz, as the loudness standard gives them.
double kWeighting(double hz) {
  static constexpr double kShelfB[3] = {1.53512485958697, -2.69169618940638, 1.19839281085285};
  static constexpr double kShelfA[3] = {1.0, -1.69065929318241, 0.73248077421585};
  static constexpr double kHighB[3] = {1.0, -2.0, 1.0};
  static constexpr double kHighA[3] = {1.0, -1.99004745483398, 0.99007225036621};
  const double turns = hz / kSampleRate;
  return biquadPower(kShelfB, kShelfA, turns) * biquadPower(kHighB, kHighA, turns);
}

BreathInstrument makeBreathInstrument(const BreathRecipe& r) {
  BreathInstrument in;
  in.recipe = r;
  in.recipe.air.bus = std::clamp(r.air.bus, 0, kBreathBuses - 1);  // the mixer has no more
  const double hz = kA4 * exact::fromCents(r.cents);
  const double octavesUp = std::max(0.0, (r.cents - r.lowestCents) / 1200.0);
  in.inc = hz / kSampleRate * 4294967296.0;

  // The harmonics at soft and at full breath.
  const int count = std::clamp(static_cast<int>(kBreathTopHz / hz), 1, kBreathMostHarmonics);
  std::vector<double> soft(static_cast<std::size_t>(count)), full(soft.size());
  for (int h = 1; h <= count; ++h) {
    const double db = brightDb(r, h, octavesUp);
    full[static_cast<std::size_t>(h - 1)] = exact::fromDb(db);
    soft[static_cast<std::size_t>(h - 1)] = exact::fromDb(db - r.darkening * (h - 1));
  }

  // One period of each. Harmonic h starts h (h - 1) / 2 count turns on (Schroeder's phases),
  // which spreads the harmonics' peaks over the period instead of piling them into one spike.
  constexpr int n = kBreathTableSize;
  std::vector<double> sine(n), dark(n, 0.0), lift(n, 0.0);
  for (int j = 0; j < n; ++j) sine[static_cast<std::size_t>(j)] = exact::sinTurns(j / double{n});
  for (int h = 1; h <= count; ++h) {
    const double d = soft[static_cast<std::size_t>(h - 1)];
    const double l = full[static_cast<std::size_t>(h - 1)] - d;
    const long start = (static_cast<long>(h) * (h - 1) / 2 * n / count) % n;
    for (int j = 0; j < n; ++j) {
      const double s = sine[static_cast<std::size_t>((h * j + start) % n)];
      dark[static_cast<std::size_t>(j)] += d * s;
      lift[static_cast<std::size_t>(j)] += l * s;
    }
  }
  double peak = 0.0, widest = 0.0;
  for (int j = 0; j < n; ++j) {
    const auto at = static_cast<std::size_t>(j);
    peak = std::max(peak, std::fabs(dark[at] + r.colour * lift[at]));
    widest = std::max({widest, std::fabs(dark[at]), std::fabs(lift[at])});
  }
  in.tableUnit = widest / 32767.0;
  in.table.resize(n);
  for (int j = 0; j < n; ++j) {
    const auto at = static_cast<std::size_t>(j);
    const auto point = [&](double v) {
      return static_cast<std::uint32_t>(static_cast<std::uint16_t>(
          static_cast<std::int16_t>(exact::roundToWhole(v / in.tableUnit))));
    };
    in.table[at] = point(dark[at]) | point(lift[at]) << 16;
  }

  // The held tone's power, plain and as the meter weighs it.
  double tone = 0.0, toneK = 0.0;
  for (int h = 1; h <= count; ++h) {
    const auto k = static_cast<std::size_t>(h - 1);
    const double a = soft[k] + r.colour * (full[k] - soft[k]);
    tone += 0.5 * a * a;
    toneK += 0.5 * a * a * kWeighting(h * hz);
  }
  toneK *= 1.0 + r.roughness * r.roughness;

  // The breath: its noise (white, then tilted up 6 dB an octave: half its first difference)
  // through its colour's filter, plain and as the meter weighs it; its power against the tone's
  // once it pulses with it.
  in.air = breathTaps(r.air);
  double air = 0.0, airK = 0.0;
  constexpr int kGrid = 512;
  for (int g = 0; g < kGrid; ++g) {
    const double f = (g + 0.5) / (2.0 * kGrid);  // turns, up to half the rate
    double re = 0.0, im = 0.0;
    for (int t = 0; t < kBreathBusTaps; ++t) {
      re += in.air[static_cast<std::size_t>(t)] * exact::cosTurns(f * t);
      im += in.air[static_cast<std::size_t>(t)] * exact::sinTurns(f * t);
    }
    const double tilt = exact::sinTurns(0.5 * f);
    const double power = (re * re + im * im) * tilt * tilt * kWhitePower;
    air += power;
    airK += power * kWeighting(f * kSampleRate);
  }
  air /= kGrid;
  airK /= kGrid;
  const double pulsed = 1.0 + r.pulse * r.pulse * tone / (peak * peak);
  const double breathDb = r.breathDb - r.breathFallPerOctave * octavesUp;
  const double breathPerTone = std::sqrt(tone * exact::fromDb(2.0 * breathDb) / (air * pulsed));

  // K-weighted power of the held note at table scale 1, and the scale that brings it to the
  // recipe's loudness (LUFS = -0.691 + 10 log10 of the weighted power, for one channel).
  const double weighted = toneK + breathPerTone * breathPerTone * pulsed * airK;
  const double wanted = exact::fromDb(2.0 * (r.lufs - r.trimDb + 0.691));
  const double level = std::sqrt(wanted / weighted);
  in.toneLevel = level * in.tableUnit;
  in.breathLevel = level * breathPerTone;
  in.pulse = r.pulse / (level * peak);

  for (int s = 0; s < static_cast<int>(Slow::Count); ++s) {
    const double speed = s == static_cast<int>(Slow::Rough) ? r.roughnessHz * hz : kSlowHz[s];
    in.slow[static_cast<std::size_t>(s)] = slowFilter(speed);
  }
  return in;
}

}  // namespace audio
