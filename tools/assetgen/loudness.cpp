#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp.h"

namespace assetgen::loudness {
namespace {

constexpr long kBlock = 48;        // samples whose true peak the limiter looks at together
constexpr long kReachBlocks = 8;   // blocks either side that a peak's dip reaches
constexpr double kShortest = 0.4;  // seconds: the meter's gating block
constexpr int kPasses = 6;         // gain, limit, measure again

struct Meter {
  explicit Meter(int mode) : state(ebur128_init(1, kSampleRate, mode)) {
    if (state == nullptr) throw std::runtime_error("libebur128: cannot start a meter");
  }
  ~Meter() { ebur128_destroy(&state); }
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;
  void add(const float* x, std::size_t n) {
    if (ebur128_add_frames_float(state, x, n) != EBUR128_SUCCESS)
      throw std::runtime_error("libebur128: cannot measure");
  }
  ebur128_state* state;
};

double toDb(double linear) {
  return linear > 0.0 ? 20.0 * std::log10(linear) : -HUGE_VAL;
}

void scale(Samples* s, double db) {
  const double k = std::pow(10.0, db / 20.0);
  for (float& v : *s) v = static_cast<float>(v * k);
}

// The true peak of each block of kBlock samples, linear, as libebur128's oversampling sees it.
std::vector<double> blockPeaks(const Samples& s) {
  Meter m(EBUR128_MODE_TRUE_PEAK);
  std::vector<double> peaks;
  for (std::size_t at = 0; at < s.size(); at += kBlock) {
    const std::size_t n = std::min<std::size_t>(kBlock, s.size() - at);
    m.add(s.data() + at, n);
    double tp = 0.0;
    ebur128_prev_true_peak(m.state, 0, &tp);
    peaks.push_back(tp);
  }
  // The oversampler's delay shows a peak a few samples late: let each block speak for the one
  // before it too.
  for (std::size_t b = 0; b + 1 < peaks.size(); ++b) peaks[b] = std::max(peaks[b], peaks[b + 1]);
  return peaks;
}

// Holds every true peak under the aim: a gain that dips under each loud block, reaching
// kReachBlocks either side and smoothed so that it never rises above what any block within
// reach needs. For a loop the gain runs round the ends.
void limit(Samples* s, bool loop) {
  const std::vector<double> peaks = blockPeaks(*s);
  const double aim = std::pow(10.0, kTruePeakAimDb / 20.0);
  const long n = static_cast<long>(peaks.size());
  if (std::none_of(peaks.begin(), peaks.end(), [&](double p) { return p > aim; })) return;
  const auto at = [&](const std::vector<double>& v, long i) {
    if (loop) return v[static_cast<std::size_t>(((i % n) + n) % n)];
    return v[static_cast<std::size_t>(std::clamp(i, 0L, n - 1))];
  };
  std::vector<double> need(peaks.size()), held(peaks.size()), smooth(peaks.size());
  for (long b = 0; b < n; ++b) need[b] = std::min(1.0, aim / std::max(peaks[b], 1e-9));
  // The least need within reach...
  for (long b = 0; b < n; ++b) {
    double g = 1.0;
    for (long k = -kReachBlocks; k <= kReachBlocks; ++k) g = std::min(g, at(need, b + k));
    held[b] = g;
  }
  // ...averaged over half the reach either side, which stays under every block's need.
  constexpr long kHalf = kReachBlocks / 2;
  for (long b = 0; b < n; ++b) {
    double sum = 0.0;
    for (long k = -kHalf; k <= kHalf; ++k) sum += at(held, b + k);
    smooth[b] = sum / (2 * kHalf + 1);
  }
  // Sample by sample, straight from block centre to block centre: both ends are under what the
  // block needs.
  for (std::size_t i = 0; i < s->size(); ++i) {
    const double x = (static_cast<double>(i) + 0.5) / kBlock - 0.5;
    const long b = static_cast<long>(std::floor(x));
    const double f = x - static_cast<double>(b);
    const double g0 = at(smooth, b), g1 = at(smooth, b + 1);
    (*s)[i] = static_cast<float>((*s)[i] * (g0 + (g1 - g0) * f));
  }
}

}  // namespace

double targetLufs(Loudness level) {
  switch (level) {
    case Loudness::Foreground:
      return kPadLufs;
    case Loudness::Backing:
      return kPadLufs - kBackingUnderPads;
    case Loudness::Music:
      return kPadLufs - kMusicUnderPads;
    case Loudness::CountIn:
      return kPadLufs - kCountInUnderPads;
    case Loudness::Alert:
      return kPadLufs - kAlertUnderPads;
    case Loudness::Cue:
      return kPadLufs - kCueUnderPads;
  }
  return kPadLufs;
}

Measure measure(const Samples& s) {
  Meter m(EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  m.add(s.data(), s.size());
  const auto shortest = static_cast<std::size_t>(dsp::samplesFor(kShortest));
  if (s.size() < shortest) {
    const std::vector<float> silence(shortest - s.size(), 0.0f);
    m.add(silence.data(), silence.size());
  }
  double lufs = 0.0, peak = 0.0;
  if (ebur128_loudness_global(m.state, &lufs) != EBUR128_SUCCESS ||
      ebur128_true_peak(m.state, 0, &peak) != EBUR128_SUCCESS) {
    throw std::runtime_error("libebur128: cannot read the measure");
  }
  return {lufs, toDb(peak)};
}

Samples normalised(Samples s, double lufs, bool loop) {
  if (!std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }))
    throw std::runtime_error("rendered samples are not finite");
  for (int pass = 0; pass < kPasses; ++pass) {
    const Measure m = measure(s);
    if (!std::isfinite(m.lufs)) throw std::runtime_error("too quiet to measure its loudness");
    if (std::fabs(m.lufs - lufs) < 0.02 && m.truePeakDb <= kTruePeakAimDb + 0.05) return s;
    scale(&s, lufs - m.lufs);
    limit(&s, loop);
  }
  const Measure m = measure(s);
  if (std::fabs(m.lufs - lufs) > 0.1 || m.truePeakDb > kTruePeakLimitDb - 0.1) {
    throw std::runtime_error("cannot reach " + std::to_string(lufs) + " LUFS under " +
                             std::to_string(kTruePeakLimitDb) + " dBTP (at " +
                             std::to_string(m.lufs) + " LUFS, " + std::to_string(m.truePeakDb) +
                             " dBTP)");
  }
  return s;
}

}  // namespace assetgen::loudness
