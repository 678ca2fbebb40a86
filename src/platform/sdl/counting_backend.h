// The game's audio backend in the window: the mixer, with a count of the play commands sent so
// far. The audio callback reads the count before it mixes, so it knows which plays it has
// applied; the latency probe matches them to the touches that started them.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/mixer.h"
#include "engine/audio_backend.h"

namespace sdl {

class CountingBackend final : public eng::AudioBackend {
 public:
  explicit CountingBackend(audio::Mixer& mixer) : mixer_(mixer) {}

  void send(const eng::AudioCommand& cmd) override {
    mixer_.send(cmd);
    // After the push, so a callback that sees the new count also finds the command queued.
    if (cmd.kind == eng::AudioCommand::Kind::Play) plays_.fetch_add(1, std::memory_order_release);
  }
  bool receive(eng::EndNotice& notice) override { return mixer_.receive(notice); }

  // Any thread.
  std::uint64_t playsSent() const { return plays_.load(std::memory_order_acquire); }

 private:
  audio::Mixer& mixer_;
  std::atomic<std::uint64_t> plays_{0};
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};

}  // namespace sdl
