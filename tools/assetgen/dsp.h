// Small signal-processing pieces shared by the sound groups: seeded noise, biquad filters,
// keyframed curves and mixing into buffers.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "recipes.h"

namespace assetgen::dsp {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kRate = kSampleRate;

inline long samplesFor(double seconds) {
  return std::lround(seconds * kRate);
}
inline double centsToRatio(double cents) {
  return std::pow(2.0, cents / 1200.0);
}
inline double smoothstep(double x) {
  const double c = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
  return c * c * (3.0 - 2.0 * c);
}

// A stable seed from a name, so that every sound has its own noise and keeps it run to run.
std::uint64_t seedFrom(std::string_view name);

// Fixed-seed pseudo-random numbers (splitmix64); the same seed gives the same stream.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t nextBits();
  double uniform() { return static_cast<double>(nextBits() >> 11) * 0x1.0p-53; }  // [0, 1)
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double bipolar() { return uniform(-1.0, 1.0); }

 private:
  std::uint64_t state_;
};

// Second-order filter section (transposed direct form II). The band-pass has 0 dB at its
// centre, so a resonator's gain is the level of what passes at its centre frequency.
class Biquad {
 public:
  static Biquad lowPass(double hz, double q);
  static Biquad highPass(double hz, double q);
  static Biquad bandPass(double hz, double q);

  void setBandPass(double hz, double q);
  double process(double x) {
    const double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  void setNormalised(double b0, double b1, double b2, double a0, double a1, double a2);

  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;
};

class OnePoleLowPass {
 public:
  explicit OnePoleLowPass(double hz) { setCutoff(hz); }
  void setCutoff(double hz) { k_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
  double process(double x) { return y_ += k_ * (x - y_); }

 private:
  double k_ = 1.0;
  double y_ = 0.0;
};

// Piecewise-linear through (time, value) keys sorted by time, flat before the first and after
// the last.
class Curve {
 public:
  Curve() = default;
  Curve(std::initializer_list<std::pair<double, double>> keys) : keys_(keys) {}
  explicit Curve(std::vector<std::pair<double, double>> keys) : keys_(std::move(keys)) {}
  double at(double t) const;
  bool empty() const { return keys_.empty(); }
  const std::vector<std::pair<double, double>>& keys() const { return keys_; }

 private:
  std::vector<std::pair<double, double>> keys_;
};

// Band-limiting correction for a sawtooth's jump at phase 0 (polyBLEP); dt = phase increment.
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    const double x = t / dt;
    return x + x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

// Adds `src` * gain into `dst` starting at `offset`, growing `dst` to fit.
void mixInto(Samples* dst, const Samples& src, long offset, double gain = 1.0);
// Adds `src` * gain into the circular buffer `loop` starting at `offset`: what runs past the
// end comes round to the start, so a loop made this way has no seam.
void mixWrapped(Samples* loop, const Samples& src, long offset, double gain = 1.0);
// Raised-cosine fades at the start and the end.
void fadeEdges(Samples* s, double inSeconds, double outSeconds);
// The loudest magnitude.
double peakOf(const Samples& s);
// The root mean square over [from, to) seconds (clipped to the sound).
double rmsOf(const Samples& s, double from, double to);
// Scales `s` so that its loudest sample is `peak`; silence stays silent.
void scaleToPeak(Samples* s, double peak);

}  // namespace assetgen::dsp
