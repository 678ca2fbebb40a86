// Measurements of generated sounds, written here rather than taken from the generator, so that
// a test does not grade the generator with its own ruler: pitch by a fine spectral peak search,
// loudness envelopes and the step across a loop's seam.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <vector>

namespace asset_test {

inline constexpr double kRate = 48000.0;

// A Hann window of `length` points.
inline std::vector<double> hann(std::size_t length) {
  std::vector<double> w(length);
  for (std::size_t i = 0; i < length; ++i) {
    w[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                static_cast<double>(length - 1));
  }
  return w;
}

// |X(hz)|² of `x` from `from` under `window`, by a rotating phasor.
inline double powerAt(const std::vector<double>& x, std::size_t from,
                      const std::vector<double>& window, double hz) {
  const double w = 2.0 * std::numbers::pi * hz / kRate;
  const double cw = std::cos(w), sw = std::sin(w);
  double c = 1.0, s = 0.0, re = 0.0, im = 0.0;
  for (std::size_t i = 0; i < window.size(); ++i) {
    const double v = x[from + i] * window[i];
    re += v * c;
    im -= v * s;
    const double nc = c * cw - s * sw;
    s = s * cw + c * sw;
    c = nc;
  }
  return re * re + im * im;
}

// The strongest frequency within ±`reachCents` of `nearHz` in one frame, in cents from
// `nearHz`: a 10-cent grid, a 2-cent grid round its best point, then a parabola through the
// best point and its neighbours (in dB).
inline double peakCents(const std::vector<double>& x, std::size_t from,
                        const std::vector<double>& window, double nearHz, double reachCents) {
  const auto power = [&](double cents) {
    return 10.0 *
           std::log10(powerAt(x, from, window, nearHz * std::pow(2.0, cents / 1200.0)) + 1e-30);
  };
  const auto search = [&](double lo, double hi, double step) {
    double best = lo, bestPower = power(lo);
    for (double c = lo + step; c <= hi + 1e-9; c += step) {
      const double p = power(c);
      if (p > bestPower) best = c, bestPower = p;
    }
    return best;
  };
  const double coarse = search(-reachCents, reachCents, 10.0);
  const double best = search(coarse - 8.0, coarse + 8.0, 2.0);
  const double a = power(best - 1.0), b = power(best), d = power(best + 1.0);
  const double den = a - 2.0 * b + d;
  return den < 0.0 ? best + 0.5 * (a - d) / den : best;
}

inline constexpr double kTrackHopSeconds = 0.02;

// Frame-by-frame pitch over [fromSeconds, toSeconds], in cents from `nearHz`, every 20 ms.
inline std::vector<double> pitchTrack(const std::vector<double>& x, double nearHz,
                                      double fromSeconds, double toSeconds) {
  static const std::vector<double> window = hann(2880);  // 60 ms: several periods of any nay
  const auto hop = static_cast<std::size_t>(kTrackHopSeconds * kRate);
  std::vector<double> cents;
  const auto first = static_cast<std::size_t>(fromSeconds * kRate);
  const auto last = std::min(x.size(), static_cast<std::size_t>(toSeconds * kRate));
  for (std::size_t at = first; at + window.size() <= last; at += hop) {
    cents.push_back(peakCents(x, at, window, nearHz, 80.0));
  }
  return cents;
}

inline double mean(const std::vector<double>& v) {
  double s = 0.0;
  for (const double x : v) s += x;
  return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

// The rate of the strongest periodic swing of a pitch track taken every kTrackHopSeconds (its
// vibrato), in Hz: the peak of the track's own spectrum between 3 and 8 Hz, 0.01 Hz apart.
inline double vibratoRate(const std::vector<double>& track) {
  const double m = mean(track);
  const std::vector<double> w = hann(track.size());
  double bestHz = 0.0, bestPower = -1.0;
  for (double hz = 3.0; hz <= 8.0; hz += 0.01) {
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < track.size(); ++i) {
      const double phase = 2.0 * std::numbers::pi * hz * kTrackHopSeconds * static_cast<double>(i);
      re += (track[i] - m) * w[i] * std::cos(phase);
      im += (track[i] - m) * w[i] * std::sin(phase);
    }
    if (re * re + im * im > bestPower) bestPower = re * re + im * im, bestHz = hz;
  }
  return bestHz;
}

// RMS of `x` in consecutive windows of `window` samples.
inline std::vector<double> envelope(const std::vector<double>& x, std::size_t window) {
  std::vector<double> env;
  for (std::size_t at = 0; at + window <= x.size(); at += window) {
    double e = 0.0;
    for (std::size_t i = at; i < at + window; ++i) e += x[i] * x[i];
    env.push_back(std::sqrt(e / static_cast<double>(window)));
  }
  return env;
}

// A loop's seam, played round: how far the first sample lands from where the end was heading
// (the second difference across the wrap), beyond the largest second difference of the sound's
// own within `reach` samples either side. Zero or less: the wrap looks like any other step.
inline double seamJump(const std::vector<double>& x, std::size_t reach) {
  const std::size_t n = x.size();
  const auto second = [&](std::size_t i) {  // at x[i], needs i >= 1 and i + 1 < n
    return std::fabs(x[i + 1] - 2.0 * x[i] + x[i - 1]);
  };
  const double across = std::max(std::fabs(x[0] - 2.0 * x[n - 1] + x[n - 2]),
                                 std::fabs(x[1] - 2.0 * x[0] + x[n - 1]));
  double local = 0.0;
  for (std::size_t i = 1; i < reach; ++i) local = std::max(local, second(i));
  for (std::size_t i = n - reach; i + 1 < n; ++i) local = std::max(local, second(i));
  return across - local;
}

}  // namespace asset_test
