// An endless touch storm for soaking: random bytes from a seeded generator, read through the
// fuzzers' storm language (fuzz/touch_storm.h) a chunk at a time.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "fuzz/byte_source.h"
#include "fuzz/game_rig.h"
#include "fuzz/touch_storm.h"

namespace robust {

class StormFeed {
 public:
  explicit StormFeed(std::uint32_t seed) : rng_(seed), chunk_(kChunk) { refill(); }

  // The next step of the storm into `storm`; returns the frames to run it for.
  int step(fuzzing::TouchStorm& storm, fuzzing::GameRig& rig) {
    if (in_.empty()) refill();
    return storm.step(in_, rig);
  }

 private:
  static constexpr std::size_t kChunk = 4096;

  void refill() {
    for (std::uint8_t& b : chunk_) b = static_cast<std::uint8_t>(rng_() & 0xFF);
    in_ = fuzzing::ByteSource(chunk_.data(), chunk_.size());
  }

  std::mt19937 rng_;
  std::vector<std::uint8_t> chunk_;
  fuzzing::ByteSource in_{nullptr, 0};
};

}  // namespace robust
