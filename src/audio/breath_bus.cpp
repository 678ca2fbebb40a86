#include "audio/breath_bus.h"

#include <algorithm>
#include <cmath>

#include "audio/exact_math.h"
#include "audio/wav.h"

namespace audio {
namespace {

// The colour's wanted gain at `hz`: a bell over the octaves round its centre, falling away
// above its top, nothing at 0 Hz.
double wanted(const BreathColour& c, double hz) {
  if (hz <= 0.0) return 0.0;
  const double octaves = exact::log2(hz / c.centreHz) / c.octaves;
  const double top = hz / c.topHz, top2 = top * top;
  return exact::exp(-0.5 * octaves * octaves) / (1.0 + top2 * top2);
}

}  // namespace

BreathTaps breathTaps(const BreathColour& colour) {
  constexpr int n = kBreathBusTaps;
  constexpr double middle = (n - 1) / 2.0;
  std::array<double, n> h{};
  double power = 0.0;
  for (int k = 0; k < n / 2; ++k) {
    // Linear phase: the wanted gains at the n points of the frequency grid, mirrored.
    double sum = wanted(colour, 0.0);
    for (int j = 1; j < n / 2; ++j) {
      const double hz = static_cast<double>(j) * kSampleRate / n;
      sum += 2.0 * wanted(colour, hz) * exact::cosTurns(j * (k - middle) / n);
    }
    // A Hann window smooths the response between the grid's points.
    const double w = 0.5 - 0.5 * exact::cosTurns((k + 0.5) / n);
    h[static_cast<std::size_t>(k)] = sum * w;
    h[static_cast<std::size_t>(n - 1 - k)] = sum * w;  // linear phase: symmetric, exactly
    power += 2.0 * h[static_cast<std::size_t>(k)] * h[static_cast<std::size_t>(k)];
  }
  BreathTaps taps{};
  const double scale = power > 0.0 ? 1.0 / std::sqrt(power) : 0.0;
  for (int k = 0; k < n; ++k)
    taps[static_cast<std::size_t>(k)] = static_cast<float>(h[static_cast<std::size_t>(k)] * scale);
  return taps;
}

void BreathBus::flush(float* stereo, int frames) {
  constexpr int kHistory = kBreathBusTaps - 1;
  if (!touched_ && quiet_ >= kHistory) return;  // all zero in and before: nothing comes out
  quiet_ = touched_ ? 0 : quiet_ + frames;
  touched_ = false;
  // The taps are symmetric: each pair of inputs they weigh alike is added first. Tap pair by
  // tap pair over groups of kGroup outputs, so that each output still sums in order while
  // neighbouring outputs go in vector lanes.
  constexpr int kGroup = 8;
  const int whole = frames - frames % kGroup;
  float y[kBreathBusBlock];
  std::fill(y, y + frames, 0.0f);
  for (int k = 0; k < kBreathBusTaps / 2; ++k) {
    const float t = taps_[static_cast<std::size_t>(k)];
    const float* __restrict near = line_.data() + kHistory - k;
    const float* __restrict far = line_.data() + k;  // kHistory - (kBreathBusTaps - 1 - k)
    for (int i = 0; i < whole; i += kGroup) {
      for (int j = 0; j < kGroup; ++j) y[i + j] += t * (near[i + j] + far[i + j]);
    }
    for (int i = whole; i < frames; ++i) y[i] += t * (near[i] + far[i]);
  }
  for (int i = 0; i < frames; ++i) {
    stereo[2 * i] += y[i];
    stereo[2 * i + 1] += y[i];
  }
  std::copy(line_.begin() + frames, line_.begin() + frames + kHistory, line_.begin());
  std::fill(line_.begin() + kHistory, line_.begin() + kHistory + frames, 0.0f);
}

void BreathBus::clear() {
  line_.fill(0.0f);
  touched_ = false;
  quiet_ = kBreathBusTaps;
}

}  // namespace audio
