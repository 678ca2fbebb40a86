// A random player: up to ten fingers landing on the pads and controls, sliding, holding and
// lifting, now and then the back key, driven by a seeded generator so that a failing sequence
// can be run again by its seed. It plays into any pair of hands with down/move/up/key: the test
// harness, or the fuzzers' touch storm in front of a game rig.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "engine/input.h"

namespace robust {

struct Spot {
  double x, y;
};

// Where fingers land: mostly the pads, then what changes their state: the recorder and its
// question, the loop panel (it shortens the first pads), shouts, Play after a restart.
struct Place {
  Spot at;
  int weight;
};
inline constexpr Place kPlaces[] = {
    {{90, 330}, 4},  {{90, 440}, 4},  {{90, 530}, 4},  {{90, 620}, 4},  {{90, 710}, 4},
    {{90, 800}, 4},  {{235, 330}, 4}, {{235, 440}, 4}, {{235, 530}, 4}, {{235, 620}, 4},
    {{235, 710}, 4}, {{235, 800}, 4}, {{380, 330}, 3}, {{380, 440}, 3}, {{380, 530}, 3},
    {{380, 620}, 3}, {{380, 710}, 3}, {{380, 800}, 3}, {{525, 330}, 3}, {{525, 440}, 3},
    {{525, 530}, 3}, {{525, 620}, 3}, {{525, 710}, 3}, {{525, 800}, 3}, {{60, 109}, 8},  // record
    {{215, 109}, 6},                                                                     // play
    {{270, 109}, 4},                                                                     // stop
    {{307, 485}, 6},                   // the question panel, off the pads
    {{390, 424}, 3},                   // Yes
    {{224, 424}, 3},                   // No
    {{55, 912}, 2},  {{358, 912}, 2},  // shouts
    {{470, 109}, 1},                   // loop play/stop
    {{578, 109}, 2},                   // loop panel
    {{307, 209}, 1},                   // a selector
    {{302, 314}, 2},                   // Play, after a restart
};

template <class Hands>
class RandomPlayer {
 public:
  RandomPlayer(Hands& hands, std::uint32_t seed) : hands_(hands), rng_(seed) {}

  // Lands a free finger, slides or lifts a held one, or (seldom) releases the back key, into
  // the coming frame; returns how many frames to run it for: mostly a few, sometimes a long
  // hold, sometimes none (the next action joins the same frame).
  int act() {
    const std::size_t tp = static_cast<std::size_t>(pick(10));
    const double r = unit();
    if (r < 0.4) {
      if (!down_[tp] && !liftedNow_[tp]) {
        at_[tp] = target();
        hands_.down(static_cast<int>(tp), at_[tp].x, at_[tp].y);
        down_[tp] = true;
      }
    } else if (r < 0.6) {
      // Half the slides go to another place, half a little way from where the finger is.
      if (down_[tp]) {
        at_[tp] =
            unit() < 0.5 ? target() : Spot{at_[tp].x + pick(81) - 40, at_[tp].y + pick(81) - 40};
        hands_.move(static_cast<int>(tp), at_[tp].x, at_[tp].y);
      }
    } else if (r < 0.95) {
      if (down_[tp]) up(tp);
    } else if (unit() < 0.1) {
      hands_.key(eng::Key::Back);
    }
    if (unit() < 0.3) return 0;
    return unit() < 0.1 ? 60 + pick(240) : 1 + pick(30);
  }

  // A finger put down by someone else, which the player may now slide and lift.
  void adopt(int tp, double x, double y) {
    down_[static_cast<std::size_t>(tp)] = true;
    at_[static_cast<std::size_t>(tp)] = {x, y};
  }
  // Lifts every finger that is down (into the coming frame).
  void liftAll() {
    for (std::size_t tp = 0; tp < down_.size(); ++tp)
      if (down_[tp]) up(tp);
  }
  // After the hands ran a frame.
  void frameDone() { liftedNow_.fill(false); }

 private:
  void up(std::size_t tp) {
    hands_.up(static_cast<int>(tp));
    down_[tp] = false;
    liftedNow_[tp] = true;
  }

  Spot target() {
    if (unit() < 0.05) return {-50 + unit() * 714, -50 + unit() * 1100};  // anywhere at all
    int total = 0;
    for (const Place& p : kPlaces) total += p.weight;
    int r = pick(total);
    for (const Place& p : kPlaces) {
      if (r < p.weight) return {p.at.x + pick(31) - 15, p.at.y + pick(31) - 15};
      r -= p.weight;
    }
    return kPlaces[0].at;
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double unit() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

  Hands& hands_;
  std::mt19937 rng_;
  std::array<bool, 10> down_{};
  std::array<bool, 10> liftedNow_{};
  std::array<Spot, 10> at_{};
};

}  // namespace robust
