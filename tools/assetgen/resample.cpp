#include "resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp.h"

namespace assetgen {
namespace {

constexpr int kHalfTaps = 24;   // kernel reach either side, in input samples at full band
constexpr int kPhases = 512;    // table steps per input sample
constexpr double kPass = 0.92;  // cut-off as a share of the lower Nyquist limit

// Blackman-windowed sinc sampled at kPhases points per unit, over [-kHalfTaps, kHalfTaps].
const std::vector<double>& kernel() {
  static const std::vector<double> table = [] {
    std::vector<double> t(static_cast<std::size_t>(2 * kHalfTaps * kPhases + 2));
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double x = static_cast<double>(i) / kPhases - kHalfTaps;
      const double sinc = x == 0.0 ? 1.0 : std::sin(dsp::kPi * x) / (dsp::kPi * x);
      const double w = (x + kHalfTaps) / (2.0 * kHalfTaps);
      const double blackman = w < 0.0 || w > 1.0 ? 0.0
                                                 : 0.42 - 0.5 * std::cos(dsp::kTwoPi * w) +
                                                       0.08 * std::cos(2.0 * dsp::kTwoPi * w);
      t[i] = sinc * blackman;
    }
    return t;
  }();
  return table;
}

double kernelAt(double x) {
  const std::vector<double>& t = kernel();
  const double at = (x + kHalfTaps) * kPhases;
  if (at < 0.0 || at >= static_cast<double>(t.size() - 1)) return 0.0;
  const auto i = static_cast<std::size_t>(at);
  const double f = at - static_cast<double>(i);
  return t[i] + (t[i + 1] - t[i]) * f;
}

}  // namespace

Samples resample(const Samples& in, double inRate, double outRate, double speed) {
  const double step = inRate * speed / outRate;  // input samples per output sample
  // Narrow the kernel when the output is the slower side, so it also filters.
  const double cutoff = kPass * std::min(1.0, 1.0 / step);
  const double reach = kHalfTaps / cutoff;
  const auto outCount = static_cast<std::size_t>(std::floor(static_cast<double>(in.size()) / step));
  Samples out(outCount);
  const long n = static_cast<long>(in.size());
  for (std::size_t j = 0; j < outCount; ++j) {
    const double centre = static_cast<double>(j) * step;
    const long first = std::max(0L, static_cast<long>(std::ceil(centre - reach)));
    const long last = std::min(n - 1, static_cast<long>(std::floor(centre + reach)));
    double sum = 0.0;
    for (long i = first; i <= last; ++i) {
      sum += in[static_cast<std::size_t>(i)] * kernelAt((static_cast<double>(i) - centre) * cutoff);
    }
    out[j] = static_cast<float>(sum * cutoff);
  }
  return out;
}

}  // namespace assetgen
