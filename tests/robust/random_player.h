// A random player for the test harness: up to ten fingers landing on the pads and controls,
// sliding, holding and lifting, now and then the back key, driven by a seeded generator so
// that a failing sequence can be run again by its seed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>

#include "support/harness.h"

namespace robust {

class RandomPlayer {
 public:
  RandomPlayer(testing_game::Harness& h, std::uint32_t seed) : h_(h), rng_(seed) {}

  // Puts one random action into the coming frame; returns how many frames to run it for.
  int act();
  // A finger put down by someone else, which the player may now slide and lift.
  void adopt(int tp, double x, double y);
  // Lifts every finger that is down (into the coming frame).
  void liftAll();
  int fingersDown() const;
  // After the harness ran a frame.
  void frameDone() { liftedNow_.fill(false); }

 private:
  struct Spot {
    double x, y;
  };
  Spot target();
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  testing_game::Harness& h_;
  std::mt19937 rng_;
  std::array<bool, 10> down_{};
  std::array<bool, 10> liftedNow_{};
  std::array<Spot, 10> at_{};
};

}  // namespace robust
