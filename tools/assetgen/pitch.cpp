#include "pitch.h"

#include <algorithm>
#include <cmath>

#include "tuning.h"

namespace assetgen {
namespace {

constexpr long kWindow = 1024;  // samples compared per lag
constexpr long kHop = 512;
constexpr double kLongestLag = 480.0;
constexpr double kSearch = 0.035;    // how far from the expected period a frame is searched
constexpr double kClearPitch = 0.8;  // correlation a frame must reach to count

double correlation(const Samples& x, long at, long lag) {
  double s = 0.0, ea = 0.0, eb = 0.0;
  for (long i = at; i < at + kWindow; ++i) {
    const double a = x[static_cast<std::size_t>(i)];
    const double b = x[static_cast<std::size_t>(i + lag)];
    s += a * b;
    ea += a * a;
    eb += b * b;
  }
  return s / std::sqrt(ea * eb + 1e-20);
}

struct Peak {
  double lag = 0.0;
  double value = -1.0;
};

// The best lag in [lo, hi], refined between its neighbours by a parabola.
Peak bestLag(const Samples& x, long at, long lo, long hi) {
  std::vector<double> r;
  for (long lag = lo - 1; lag <= hi + 1; ++lag) r.push_back(correlation(x, at, lag));
  Peak best;
  for (std::size_t i = 1; i + 1 < r.size(); ++i) {
    if (r[i] <= best.value || r[i] < r[i - 1] || r[i] < r[i + 1]) continue;
    const double den = r[i - 1] - 2.0 * r[i] + r[i + 1];
    const double shift = den < 0.0 ? 0.5 * (r[i - 1] - r[i + 1]) / den : 0.0;
    best = {static_cast<double>(lo - 1) + static_cast<double>(i) + shift, r[i]};
  }
  return best;
}

// The period in samples at frame `at`, or 0 when the frame holds no clear pitch.
double periodAt(const Samples& x, long at, double nominal) {
  // First one period near the expected one...
  const Peak coarse = bestLag(x, at, static_cast<long>(std::floor(nominal * (1.0 - kSearch))),
                              static_cast<long>(std::ceil(nominal * (1.0 + kSearch))));
  if (coarse.value < kClearPitch) return 0.0;
  // ...then the same at a lag of several periods, where one sample is a finer step.
  const int k = std::max(1, static_cast<int>(kLongestLag / coarse.lag));
  if (k == 1) return coarse.lag;
  const double guess = k * coarse.lag;
  const Peak fine = bestLag(x, at, static_cast<long>(std::floor(guess)) - 2,
                            static_cast<long>(std::ceil(guess)) + 2);
  if (fine.value < kClearPitch) return 0.0;
  return fine.lag / k;
}

}  // namespace

std::vector<PitchFrame> trackPitch(const Samples& x, const dsp::Curve& expected, double from,
                                   double to) {
  std::vector<PitchFrame> frames;
  const long first = std::max(1L, dsp::samplesFor(from));
  const long end = std::min(dsp::samplesFor(to), static_cast<long>(x.size()));
  for (long at = first;; at += kHop) {
    const double centre = static_cast<double>(at + kWindow / 2) / dsp::kRate;
    const double nominal = dsp::kRate / tuning::hzOf(expected.at(centre));
    const long reach = kWindow + static_cast<long>(kLongestLag + nominal * (1.0 + kSearch)) + 4;
    if (at + reach >= end) break;
    const double period = periodAt(x, at, nominal);
    if (period > 0.0) frames.push_back({centre, 1200.0 * std::log2(dsp::kRate / period / 440.0)});
  }
  return frames;
}

}  // namespace assetgen
