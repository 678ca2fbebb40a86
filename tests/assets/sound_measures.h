// Measurements of generated sounds, written here rather than taken from the generator, so that
// a test does not grade the generator with its own ruler: pitch by a fine spectral peak search,
// loudness envelopes, the step across a loop's seam, harmonic profiles, the attack and the
// partials of an onset.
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

// The median of `v` (a copy is sorted).
inline double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline double dbOf(double ratio) {
  return 20.0 * std::log10(std::max(ratio, 1e-12));
}

// How a note starts, from its envelope (RMS over 20 ms, every 2.5 ms, long enough to hold
// three periods of the lowest nay) against the held level (its median between 0.5 s and 3 s):
// when it first reaches 10 % and 90 % of it, in seconds.
struct Onset {
  double at10 = 0.0, at90 = 0.0;
  double attack() const { return at90 - at10; }
};

inline Onset onsetOf(const std::vector<double>& x) {
  constexpr std::size_t kWidth = 960, kHop = 120, kHeldFrom = 24000, kHeldTo = 144000;
  std::vector<double> env, held;
  for (std::size_t at = 0; at + kWidth <= x.size() && at < kHeldTo; at += kHop) {
    double e = 0.0;
    for (std::size_t i = at; i < at + kWidth; ++i) e += x[i] * x[i];
    env.push_back(std::sqrt(e / static_cast<double>(kWidth)));
    if (at >= kHeldFrom) held.push_back(env.back());
  }
  const double level = median(held);
  Onset o;
  bool seen10 = false;
  for (std::size_t i = 0; i < env.size(); ++i) {
    const double t = static_cast<double>(i * kHop + kWidth / 2) / kRate;
    if (!seen10 && env[i] >= 0.1 * level) o.at10 = t, seen10 = true;
    if (env[i] >= 0.9 * level) {
      o.at90 = t;
      break;
    }
  }
  return o;
}

// The share of `x` above a few kHz over [from, to) seconds, in dB: the RMS of its second
// difference (a high-pass rising 12 dB an octave) against its own RMS. Breath noise raises it.
inline double airinessDb(const std::vector<double>& x, double from, double to) {
  const auto a = static_cast<std::size_t>(std::max(1.0, from * kRate));
  const auto b = std::min(x.size() - 1, static_cast<std::size_t>(to * kRate));
  double e = 0.0, d = 0.0;
  for (std::size_t i = a; i < b; ++i) {
    e += x[i] * x[i];
    const double dd = x[i + 1] - 2.0 * x[i] + x[i - 1];
    d += dd * dd;
  }
  return 10.0 * std::log10((d + 1e-12) / (e + 1e-12));
}

// H2..H6 in dB against H1, averaged in dB over 60 ms frames every 100 ms of [from, to): each
// frame's fundamental found near `nearHz`, each harmonic's level the strongest within 1 % of
// its multiple.
inline std::vector<double> harmonicProfile(const std::vector<double>& x, double nearHz, double from,
                                           double to) {
  static const std::vector<double> window = hann(2880);
  std::vector<double> sum(5, 0.0);
  int frames = 0;
  for (double t = from; (t + 0.06) * kRate < static_cast<double>(x.size()) && t + 0.06 <= to;
       t += 0.1) {
    const auto at = static_cast<std::size_t>(t * kRate);
    const double f0 = nearHz * std::pow(2.0, peakCents(x, at, window, nearHz, 80.0) / 1200.0);
    const auto level = [&](int h) {
      double best = 0.0;
      for (double c = -17.0; c <= 17.0; c += 2.0)
        best = std::max(best, powerAt(x, at, window, h * f0 * std::pow(2.0, c / 1200.0)));
      return 10.0 * std::log10(best + 1e-30);
    };
    const double h1 = level(1);
    for (int h = 2; h <= 6; ++h) sum[static_cast<std::size_t>(h - 2)] += level(h) - h1;
    ++frames;
  }
  for (double& v : sum) v /= std::max(1, frames);
  return sum;
}

// The strongest spectral peak of a 4096-point frame from `from` seconds that is not a
// harmonic of `f0` (further than 3 % and 25 Hz from every multiple), in dB against the
// fundamental's peak. Looks from 40 Hz to 8 kHz.
inline double strongestOffPitchDb(const std::vector<double>& x, double from, double f0) {
  static const std::vector<double> window = hann(4096);
  const auto at = static_cast<std::size_t>(from * kRate);
  const double step = kRate / 4096.0 / 2.0;
  std::vector<double> hz, db;
  for (double f = 40.0; f <= 8000.0; f += step) {
    hz.push_back(f);
    db.push_back(10.0 * std::log10(powerAt(x, at, window, f) + 1e-30));
  }
  double fundamental = -1e30;
  for (double c = -30.0; c <= 30.0; c += 2.0)
    fundamental =
        std::max(fundamental,
                 10.0 * std::log10(powerAt(x, at, window, f0 * std::pow(2.0, c / 1200.0)) + 1e-30));
  double worst = -200.0;
  for (std::size_t i = 1; i + 1 < db.size(); ++i) {
    if (db[i] < db[i - 1] || db[i] < db[i + 1]) continue;
    const double h = std::max(1.0, std::round(hz[i] / f0));
    if (std::fabs(hz[i] - h * f0) <= std::max(0.03 * h * f0, 25.0)) continue;
    worst = std::max(worst, db[i] - fundamental);
  }
  return worst;
}

// The vibrato's depth over a pitch track: the RMS of the track about its own straight line.
inline double swingCents(const std::vector<double>& track) {
  const auto n = static_cast<double>(track.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const auto t = static_cast<double>(i);
    sx += t, sy += track[i], sxx += t * t, sxy += t * track[i];
  }
  const double slope = (n * sxy - sx * sy) / std::max(1e-9, n * sxx - sx * sx);
  const double icpt = (sy - slope * sx) / n;
  double e = 0.0;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const double r = track[i] - icpt - slope * static_cast<double>(i);
    e += r * r;
  }
  return std::sqrt(e / std::max(1.0, n));
}

}  // namespace asset_test
