#include "platform/sdl/callback_mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdl {
namespace {

constexpr std::size_t kMarkCapacity = 1024;  // the game takes them every frame
constexpr float kFadeStep = 1.0f / static_cast<float>(CallbackMix::kFadeFrames);

}  // namespace

CallbackMix::CallbackMix(audio::Mixer& mixer, const CountingBackend& plays,
                         std::uint64_t (*clockMs)())
    : mixer_(mixer), plays_(plays), clockMs_(clockMs), marks_(kMarkCapacity) {}

void CallbackMix::mixBlock(float* out, int frames, bool paused) {
  mixer_.render(out, frames);
  if (!paused && gain_ == 1.0f) return;
  for (int i = 0; i < frames; ++i) {
    gain_ = paused ? std::max(0.0f, gain_ - kFadeStep) : std::min(1.0f, gain_ + kFadeStep);
    out[2 * i] *= gain_;
    out[2 * i + 1] *= gain_;
  }
}

void CallbackMix::fill(float* out, int frames) {
  const std::uint64_t now = clockMs_();
  // Read before mixing: every play counted here is already in the mixer's queue.
  const std::uint64_t plays = plays_.playsSent();
  bool mixed = false;
  int done = 0;
  while (done < frames) {
    const bool paused = paused_.load(std::memory_order_relaxed);
    if (paused && gain_ == 0.0f) break;  // held: the mixer stands still until resumed
    int n = std::min(kBlockFrames, frames - done);
    // A fade-out mixes only as far as silence, so the voices lose nothing to it.
    if (paused) n = std::min(n, static_cast<int>(std::ceil(gain_ / kFadeStep)));
    mixBlock(out + static_cast<std::ptrdiff_t>(done) * 2, n, paused);
    done += n;
    mixed = true;
  }
  if (done < frames) {
    std::memset(out + static_cast<std::ptrdiff_t>(done) * 2, 0,
                static_cast<std::size_t>(frames - done) * 2 * sizeof(float));
  }
  held_.store(done == 0 && frames > 0, std::memory_order_relaxed);
  if (mixed && plays > markedPlays_ && marks_.push({plays, now})) markedPlays_ = plays;
  framesOut_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_release);
}

void audioCallback(void* userdata, std::uint8_t* stream, int len) {
  const int frames = len / static_cast<int>(2 * sizeof(float));
  static_cast<CallbackMix*>(userdata)->fill(reinterpret_cast<float*>(stream), frames);
}

}  // namespace sdl
