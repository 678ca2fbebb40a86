#include "audio/mix_span.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace audio {
namespace {

constexpr float kFromInt16 = 1.0f / 32768.0f;

// The audio callback's inner loops. Frames go in groups of kGroup with a fixed-length inner
// loop, which the compiler turns into vector code even at -O2; the rest go one by one.
constexpr int kGroup = 8;

// Adds frame i of src scaled by k (mono: to both channels).
template <int Channels>
inline void addFrame(const std::int16_t* __restrict src, int i, float k, float* __restrict out) {
  if constexpr (Channels == 1) {
    const float x = static_cast<float>(src[i]) * k;
    out[2 * i] += x;
    out[2 * i + 1] += x;
  } else {
    out[2 * i] += static_cast<float>(src[2 * i]) * k;
    out[2 * i + 1] += static_cast<float>(src[2 * i + 1]) * k;
  }
}

template <int Channels>
void addFixed(const std::int16_t* __restrict src, int n, float gain, float* __restrict out) {
  const float k = gain * kFromInt16;
  int i = 0;
  for (; i + kGroup <= n; i += kGroup) {
    for (int j = 0; j < kGroup; ++j) addFrame<Channels>(src, i + j, k, out);
  }
  for (; i < n; ++i) addFrame<Channels>(src, i, k, out);
}

// Same arithmetic as SoundGain::at(), frame by frame.
template <int Channels>
void addRamp(const std::int16_t* __restrict src, int n, const SoundGain& g, int offset,
             float* __restrict out) {
  const std::int32_t base = g.position() + offset;
  int i = 0;
  for (; i + kGroup <= n; i += kGroup) {
    float k[kGroup];
    for (int j = 0; j < kGroup; ++j) k[j] = g.rampValue(base + i + j) * kFromInt16;
    for (int j = 0; j < kGroup; ++j) addFrame<Channels>(src, i + j, k[j], out);
  }
  for (; i < n; ++i) addFrame<Channels>(src, i, g.rampValue(base + i) * kFromInt16, out);
}

template <int Channels>
void mixChannels(const std::int16_t* src, int n, const SoundGain& g, int offset, float* out) {
  const int ramped = static_cast<int>(std::min<std::int64_t>(n, g.rampLeft(offset)));
  if (ramped > 0) addRamp<Channels>(src, ramped, g, offset, out);
  const float after = g.at(offset + ramped);
  if (ramped == n || after == 0.0f) return;  // silent: the voice only moves on
  src += static_cast<std::ptrdiff_t>(ramped) * Channels;
  out += static_cast<std::ptrdiff_t>(ramped) * 2;
  addFixed<Channels>(src, n - ramped, after, out);
}

// The fades are a few milliseconds at a cut or a start: frame by frame is fast enough.
template <int Channels, class Gain>
void addCurve(const std::int16_t* src, int n, Gain&& gainAt, const float* curve, float* out) {
  for (int i = 0; i < n; ++i) addFrame<Channels>(src, i, gainAt(i) * curve[i] * kFromInt16, out);
}

template <class Gain>
void mixCurve(const Sample& s, int pos, int n, Gain&& gainAt, const float* curve, float* out) {
  const std::int16_t* src = s.data.data() + static_cast<std::ptrdiff_t>(pos) * s.channels;
  if (s.channels == 1) {
    addCurve<1>(src, n, gainAt, curve, out);
  } else {
    addCurve<2>(src, n, gainAt, curve, out);
  }
}

}  // namespace

void mixSpanShaped(const Sample& s, int pos, int n, const SoundGain& gain, int offset,
                   const float* curve, float* out) {
  mixCurve(
      s, pos, n, [&gain, offset](int i) { return gain.at(offset + i); }, curve, out);
}

void mixSpanFading(const Sample& s, int pos, int n, float gain, const float* curve, float* out) {
  mixCurve(
      s, pos, n, [gain](int) { return gain; }, curve, out);
}

void mixSpan(const Sample& s, int pos, int n, const SoundGain& gain, int offset, float* out) {
  const std::int16_t* src = s.data.data() + static_cast<std::ptrdiff_t>(pos) * s.channels;
  if (s.channels == 1) {
    mixChannels<1>(src, n, gain, offset, out);
  } else {
    mixChannels<2>(src, n, gain, offset, out);
  }
}

}  // namespace audio
