// What the audio device's callback does: mix the game's sounds into the device buffer.
//
// Runs on the realtime audio thread. It never allocates, locks or waits: the mixer's queues
// are lock-free and preallocated, and everything here is atomics and fixed storage. Pausing
// fades the output out over one block and then holds the mixer still (its voices resume where
// they stopped); resuming fades back in, so neither clicks.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/mixer.h"
#include "audio/spsc_queue.h"
#include "platform/sdl/counting_backend.h"

namespace sdl {

// A callback that mixed plays up to `plays` (counted from the first) at `ms` on the clock.
struct MixMark {
  std::uint64_t plays = 0;
  std::uint64_t ms = 0;
};

class CallbackMix {
 public:
  static constexpr int kBlockFrames = 256;  // the mixer never renders more at once
  static constexpr int kFadeFrames = 128;

  // `clockMs` must be safe to call on the audio thread (SDL_GetTicks64 is).
  CallbackMix(audio::Mixer& mixer, const CountingBackend& plays, std::uint64_t (*clockMs)());

  // Audio thread: fills `frames` interleaved stereo frames.
  void fill(float* out, int frames);

  // Game thread.
  void setPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
  // The last callback mixed nothing: paused and faded out.
  bool held() const { return held_.load(std::memory_order_relaxed); }
  bool takeMark(MixMark& mark) { return marks_.pop(mark); }
  // Sample frames written so far, silent ones included.
  std::uint64_t framesOut() const { return framesOut_.load(std::memory_order_acquire); }

 private:
  // Fades towards silence while `paused`, towards full level otherwise.
  void mixBlock(float* out, int frames, bool paused);

  audio::Mixer& mixer_;
  const CountingBackend& plays_;
  std::uint64_t (*clockMs_)();
  audio::SpscQueue<MixMark> marks_;
  std::atomic<bool> paused_{false};
  std::atomic<bool> held_{false};
  std::atomic<std::uint64_t> framesOut_{0};
  // Audio thread only.
  float gain_ = 1.0f;
  std::uint64_t markedPlays_ = 0;
};

// The SDL audio callback; `userdata` is the CallbackMix.
void audioCallback(void* userdata, std::uint8_t* stream, int len);

}  // namespace sdl
