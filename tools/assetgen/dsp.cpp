/*
 * Implements the noise, filters, curves and buffer mixing that the sounds are built from. Filter
 * factories turn a frequency and q into coefficients through one shared angle calculation, then
 * normalise them for the per-sample loop. The buffer functions work in place on mono samples and
 * take times in seconds, except the mixers, whose offsets are in samples.
 */
#include "dsp.h"

#include <algorithm>

namespace assetgen::dsp {

std::uint64_t seedFrom(std::string_view name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const char c : name) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // give other seeds there.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t Random::nextBits() {
  // Only the counter is stored; the mixing works on a copy. The odd step takes the state through
  // all 2^64 values before it repeats.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Leaves the filter's memory alone, so setBandPass can retune a running filter without resetting
// it.
void Biquad::setNormalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

namespace {

struct Angle {
  double cosw, alpha;
};

Angle angleOf(double hz, double q) {
  // Keeps the angle strictly between 0 and pi, so the sine stays positive and, for a positive q,
  // a0 = 1 + alpha cannot reach zero.
  const double w = kTwoPi * std::clamp(hz, 1.0, 0.49 * kRate) / kRate;
  return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

Biquad Biquad::lowPass(double hz, double q) {
  const Angle a = angleOf(hz, q);
  Biquad f;
  f.setNormalised((1 - a.cosw) / 2, 1 - a.cosw, (1 - a.cosw) / 2, 1 + a.alpha, -2 * a.cosw,
                  1 - a.alpha);
  return f;
}

Biquad Biquad::highPass(double hz, double q) {
  const Angle a = angleOf(hz, q);
  Biquad f;
  f.setNormalised((1 + a.cosw) / 2, -(1 + a.cosw), (1 + a.cosw) / 2, 1 + a.alpha, -2 * a.cosw,
                  1 - a.alpha);
  return f;
}

Biquad Biquad::bandPass(double hz, double q) {
  Biquad f;
  f.setBandPass(hz, q);
  return f;
}

void Biquad::setBandPass(double hz, double q) {
  const Angle a = angleOf(hz, q);
  setNormalised(a.alpha, 0.0, -a.alpha, 1 + a.alpha, -2 * a.cosw, 1 - a.alpha);
}

double Curve::at(double t) const {
  if (keys_.empty()) return 0.0;
  if (t <= keys_.front().first) return keys_.front().second;
  if (t >= keys_.back().first) return keys_.back().second;
  // The checks above leave `t` strictly inside the keys, so both neighbours exist. Between (0, 0)
  // and (2, 10), t = 0.5 gives 2.5. Of two inner keys at the same time the later one wins, which
  // makes a jump.
  const auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                                   [](double v, const auto& k) { return v < k.first; });
  const auto lo = hi - 1;
  const double span = hi->first - lo->first;
  const double x = span > 0.0 ? (t - lo->first) / span : 1.0;
  return lo->second + (hi->second - lo->second) * x;
}

void mixInto(Samples* dst, const Samples& src, long offset, double gain) {
  // A negative offset is moved to 0: the whole sound starts later, and its beginning is not cut
  // off.
  const std::size_t start = static_cast<std::size_t>(std::max(0L, offset));
  if (dst->size() < start + src.size()) dst->resize(start + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) {
    (*dst)[start + i] += static_cast<float>(src[i] * gain);
  }
}

void mixWrapped(Samples* loop, const Samples& src, long offset, double gain) {
  const long n = static_cast<long>(loop->size());
  if (n == 0) return;
  // C++ remainders keep the sign, hence the second step: for n = 100, an offset of -30 becomes 70
  // and 250 becomes 50.
  long at = ((offset % n) + n) % n;
  for (const float s : src) {
    (*loop)[static_cast<std::size_t>(at)] += static_cast<float>(s * gain);
    if (++at == n) at = 0;
  }
}

void fadeEdges(Samples* s, double inSeconds, double outSeconds) {
  const long n = static_cast<long>(s->size());
  const long fin = std::min(n, samplesFor(inSeconds));
  const long fout = std::min(n, samplesFor(outSeconds));
  // The first sample is scaled to 0 and the gain passes 0.5 halfway. A fade of zero length skips
  // the loop, so nothing is divided by zero. Where the two fades overlap, their gains multiply.
  for (long i = 0; i < fin; ++i) {
    (*s)[static_cast<std::size_t>(i)] *= static_cast<float>(
        0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fin)));
  }
  for (long i = 0; i < fout; ++i) {
    (*s)[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(
        0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fout)));
  }
}

double peakOf(const Samples& s) {
  double peak = 0.0;
  for (const float v : s) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  return peak;
}

double rmsOf(const Samples& s, double from, double to) {
  const auto a =
      static_cast<std::size_t>(std::clamp(samplesFor(from), 0L, static_cast<long>(s.size())));
  const auto b =
      static_cast<std::size_t>(std::clamp(samplesFor(to), 0L, static_cast<long>(s.size())));
  double e = 0.0;
  for (std::size_t i = a; i < b; ++i) e += static_cast<double>(s[i]) * s[i];
  // An empty or reversed range gives 0.
  return b > a ? std::sqrt(e / static_cast<double>(b - a)) : 0.0;
}

void scaleToPeak(Samples* s, double peak) {
  const double now = peakOf(*s);
  // Silent or empty sounds stop here, before the division.
  if (now <= 0.0) return;
  const auto k = static_cast<float>(peak / now);
  for (float& v : *s) v *= k;
}

}  // namespace assetgen::dsp
