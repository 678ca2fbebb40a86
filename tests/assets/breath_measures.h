// Measures of a played note's life, written here rather than taken from the mixer (a test must
// not grade the voice with its own ruler): whether any stretch of its breath comes back, how
// far its slow level repeats itself, how it starts, how its harmonics stand over the breath,
// its harmonics-to-noise ratio and how far its level swings with the vibrato. Signals are mono
// at 48 kHz, 1.0 full scale, the note's first frame at index 0.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

#include "sound_measures.h"

namespace breath_test {

using Signal = std::vector<double>;
inline constexpr double kRate = 48000.0;

inline std::size_t at(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// In-place radix-2 FFT (size a power of two); the inverse is not scaled.
inline void fft(std::vector<std::complex<double>>& a, bool inverse = false) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2.0 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1 : -1);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0, 0.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

// One second-order section (the cookbook's formulas), run forward.
struct Section {
  double b0, b1, b2, a1, a2;
  static Section make(double hz, double q, bool high) {
    const double w = 2.0 * std::numbers::pi * hz / kRate, alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w), a0 = 1.0 + alpha;
    const double b1 = high ? -(1.0 + c) : 1.0 - c;
    return {std::fabs(b1) / 2.0 / a0, b1 / a0, std::fabs(b1) / 2.0 / a0, -2.0 * c / a0,
            (1.0 - alpha) / a0};
  }
  Signal run(const Signal& x) const {
    Signal y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      y[i] = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x[i], y2 = y1, y1 = y[i];
    }
    return y;
  }
};

// Fourth-order Butterworth (two sections) at `hz`, at the signal's own rate `rate`.
inline Signal butterworth4(const Signal& x, double hz, bool high, double rate = kRate) {
  const double scaled = hz * kRate / rate;
  return Section::make(scaled, 1.3066, high).run(Section::make(scaled, 0.5412, high).run(x));
}

// The same forward and then backward: no delay.
inline Signal zeroPhase(const Signal& x, double hz, bool high, double rate) {
  Signal y = butterworth4(x, hz, high, rate);
  std::reverse(y.begin(), y.end());
  y = butterworth4(y, hz, high, rate);
  std::reverse(y.begin(), y.end());
  return y;
}

// The breath's band, 4 to 8 kHz.
inline Signal breathBand(const Signal& x) {
  return butterworth4(butterworth4(x, 4000.0, true), 8000.0, false);
}

// The largest normalised correlation of the stretch [refFrom, refFrom + refSeconds) of `x`
// with any stretch as long starting from `from` to `to` seconds, at every sample lag (by FFT).
inline double largestRepeat(const Signal& x, double refFrom, double refSeconds, double from,
                            double to) {
  const std::size_t m = at(refSeconds), a = at(from), lags = at(to) - a + 1;
  const std::size_t span = lags + m - 1;
  std::size_t n = 1;
  while (n < span + m) n <<= 1;
  std::vector<std::complex<double>> s(n), r(n);
  for (std::size_t i = 0; i < span; ++i) s[i] = x[a + i];
  double refPower = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    r[i] = x[at(refFrom) + i];
    refPower += x[at(refFrom) + i] * x[at(refFrom) + i];
  }
  fft(s);
  fft(r);
  for (std::size_t i = 0; i < n; ++i) s[i] *= std::conj(r[i]);
  fft(s, true);
  std::vector<double> energy(span + 1, 0.0);  // prefix sums of the search's power
  for (std::size_t i = 0; i < span; ++i) energy[i + 1] = energy[i] + x[a + i] * x[a + i];
  double best = 0.0;
  for (std::size_t k = 0; k < lags; ++k) {
    const double e = energy[k + m] - energy[k];
    if (e <= 0.0) continue;
    best = std::max(best, s[k].real() / static_cast<double>(n) / std::sqrt(e * refPower));
  }
  return best;
}

// The slow level: RMS in 10 ms windows (100 a second), below 3 Hz (zero phase).
inline Signal slowLevel(const Signal& x) {
  const std::vector<double> env = asset_test::envelope(x, 480);
  return zeroPhase(env, 3.0, false, 100.0);
}

// The largest autocorrelation of the slow level over [from, to) seconds at lags of 1 to 4 s:
// the sample autocorrelation, each lag's sum of products about the mean over the stretch's
// whole variance.
inline double slowLevelRepeat(const Signal& x, double from, double to) {
  const Signal level = slowLevel(x);
  const auto a = static_cast<std::size_t>(from * 100), b = static_cast<std::size_t>(to * 100);
  const Signal e(level.begin() + static_cast<long>(a), level.begin() + static_cast<long>(b));
  const double mean = asset_test::mean(e);
  double variance = 0.0;
  for (const double v : e) variance += (v - mean) * (v - mean);
  double best = -1.0;
  for (std::size_t lag = 100; lag <= 400 && lag < e.size(); ++lag) {
    double sum = 0.0;
    for (std::size_t i = 0; i + lag < e.size(); ++i) sum += (e[i] - mean) * (e[i + lag] - mean);
    best = std::max(best, sum / variance);
  }
  return best;
}

inline double rms(const Signal& x, double from, double to) {
  double e = 0.0;
  for (std::size_t i = at(from); i < at(to); ++i) e += x[i] * x[i];
  return std::sqrt(e / static_cast<double>(at(to) - at(from)));
}

inline double db(double ratio) {
  return 20.0 * std::log10(std::max(ratio, 1e-12));
}

// The note's first 20 ms against its held level at 2-3 s, dB.
inline double onsetLevelDb(const Signal& x) {
  return db(rms(x, 0.0, 0.02) / rms(x, 2.0, 3.0));
}

// Energy above 4 kHz in the first 30 ms against the held tone's (2-3 s), dB.
inline double onsetAirDb(const Signal& x) {
  const Signal hp = butterworth4(x, 4000.0, true);
  return db(rms(hp, 0.0, 0.03) / rms(hp, 2.0, 3.0));
}

// How alike two notes start: the largest normalised correlation of their first 50 ms, either
// way, at any lag up to 3 ms (a shift of the same start is still the same start).
inline double startAlike(const Signal& a, const Signal& b) {
  const auto n = static_cast<long>(at(0.05)), reach = static_cast<long>(at(0.003));
  double best = 0.0;
  for (long lag = -reach; lag <= reach; ++lag) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (long i = std::max(0L, -lag); i < n && i + lag < n; ++i) {
      const double u = a[static_cast<std::size_t>(i)], v = b[static_cast<std::size_t>(i + lag)];
      ab += u * v, aa += u * u, bb += v * v;
    }
    best = std::max(best, std::fabs(ab) / std::sqrt(aa * bb));
  }
  return best;
}

// Spectra of 4096-point Hann frames every 200 ms over [from, to), power by bin.
inline std::vector<std::vector<double>> spectra(const Signal& x, double from, double to) {
  constexpr std::size_t kN = 4096;
  static const std::vector<double> window = asset_test::hann(kN);
  std::vector<std::vector<double>> out;
  for (double t = from; at(t) + kN <= std::min(x.size(), at(to)); t += 0.2) {
    std::vector<std::complex<double>> f(kN);
    for (std::size_t i = 0; i < kN; ++i) f[i] = x[at(t) + i] * window[i];
    fft(f);
    std::vector<double> p(kN / 2);
    for (std::size_t i = 0; i < kN / 2; ++i) p[i] = std::norm(f[i]);
    out.push_back(std::move(p));
  }
  return out;
}
inline constexpr double kBinHz = kRate / 4096.0;

// Harmonics 1..6 over their local noise floor, dB, averaged over frames of [from, to): each
// harmonic's strongest bin within 1.5 % of h times the note's frequency, against the median of
// the bins 0.3 to 0.5 of that frequency away from it on either side.
inline std::vector<double> harmonicsOverFloor(const Signal& x, double hz, double from, double to) {
  std::vector<double> sum(6, 0.0);
  const auto frames = spectra(x, from, to);
  for (const auto& p : frames) {
    for (int h = 1; h <= 6; ++h) {
      const double centre = h * hz;
      double peak = 0.0;
      std::vector<double> floor;
      for (std::size_t i = 1; i < p.size(); ++i) {
        const double f = static_cast<double>(i) * kBinHz, off = std::fabs(f - centre);
        if (off <= std::max(0.015 * centre, kBinHz)) peak = std::max(peak, p[i]);
        if (off >= 0.3 * hz && off <= 0.5 * hz) floor.push_back(p[i]);
      }
      sum[static_cast<std::size_t>(h - 1)] +=
          10.0 * std::log10(peak / std::max(asset_test::median(floor), 1e-30));
    }
  }
  for (double& v : sum) v /= static_cast<double>(std::max<std::size_t>(1, frames.size()));
  return sum;
}

// Harmonics to noise, dB, over [from, to): in each frame the power near the harmonics (within
// 2.5 % of each multiple of `hz`, or two bins) less the noise under them, against the noise
// from 50 Hz to 10 kHz. The noise's density at each bin is the median of the bins away from
// every harmonic within 470 Hz of it (40 bins either side), so that a coloured breath is
// counted as it lies, over ln 2 (a noise bin's power is spread exponentially: its median is
// ln 2 times its mean).
inline double harmonicsToNoiseDb(const Signal& x, double hz, double from, double to) {
  double harmonic = 0.0, noise = 0.0;
  constexpr long kReach = 40;
  for (const auto& p : spectra(x, from, to)) {
    const auto n = static_cast<long>(p.size());
    std::vector<char> near(p.size(), 0);
    for (long i = 0; i < n; ++i) {
      const double f = static_cast<double>(i) * kBinHz, h = std::round(f / hz);
      near[static_cast<std::size_t>(i)] =
          h >= 1.0 && std::fabs(f - h * hz) <= std::max(0.025 * hz, 2.0 * kBinHz);
    }
    for (long i = 0; i < n; ++i) {
      const double f = static_cast<double>(i) * kBinHz;
      if (f < 50.0 || f > 10000.0) continue;
      std::vector<double> away;
      for (long k = std::max(1L, i - kReach); k <= std::min(n - 1, i + kReach); ++k) {
        if (!near[static_cast<std::size_t>(k)]) away.push_back(p[static_cast<std::size_t>(k)]);
      }
      const double density = asset_test::median(away) / std::numbers::ln2;
      noise += density;
      if (near[static_cast<std::size_t>(i)]) harmonic += p[static_cast<std::size_t>(i)] - density;
    }
  }
  return 10.0 * std::log10(harmonic / noise);
}

// The level's swing with the vibrato, peak to peak in dB, over [from, to): the level in dB
// (RMS of 10 ms every 2.5 ms), band-passed from half to one and a half times the vibrato's
// rate (zero phase, flat round the rate itself, so that a wavering rate is heard whole); a
// sinusoid's peak to peak is 2 sqrt 2 times its RMS.
inline double vibratoLevelSwingDb(const Signal& x, double rateHz, double from, double to) {
  constexpr double kEnvelopeRate = 400.0;
  Signal level;
  for (std::size_t i = at(from); i + 480 <= at(to); i += 120) {
    double e = 0.0;
    for (std::size_t k = i; k < i + 480; ++k) e += x[k] * x[k];
    level.push_back(10.0 * std::log10(e / 480.0 + 1e-30));
  }
  const Signal band = zeroPhase(zeroPhase(level, 0.5 * rateHz, true, kEnvelopeRate), 1.5 * rateHz,
                                false, kEnvelopeRate);
  // Away from the filters' ends.
  const auto edge = static_cast<std::size_t>(kEnvelopeRate * 0.5);
  double e = 0.0;
  for (std::size_t i = edge; i + edge < band.size(); ++i) e += band[i] * band[i];
  return 2.0 * std::sqrt(2.0) * std::sqrt(e / static_cast<double>(band.size() - 2 * edge));
}

}  // namespace breath_test
