#include "robust/random_player.h"

#include <iterator>

namespace robust {
namespace {

struct Place {
  double x, y;
  int weight;
};

// Mostly the pads, then what changes their state: the recorder and its question, the loop
// panel (it shortens the first pads), shouts, and anywhere at all.
constexpr Place kPlaces[] = {
    {90, 330, 4},  {90, 440, 4},  {90, 530, 4},  {90, 620, 4},  {90, 710, 4},  {90, 800, 4},
    {235, 330, 4}, {235, 440, 4}, {235, 530, 4}, {235, 620, 4}, {235, 710, 4}, {235, 800, 4},
    {380, 330, 3}, {380, 440, 3}, {380, 530, 3}, {380, 620, 3}, {380, 710, 3}, {380, 800, 3},
    {525, 330, 3}, {525, 440, 3}, {525, 530, 3}, {525, 620, 3}, {525, 710, 3}, {525, 800, 3},
    {60, 109, 8},  {215, 109, 6}, {270, 109, 4},  // record, play, stop
    {307, 485, 6}, {390, 424, 3}, {224, 424, 3},  // the question panel (off the pads), Yes, No
    {55, 912, 2},  {358, 912, 2},                 // shouts
    {470, 109, 1}, {578, 109, 2}, {307, 209, 1},  // loop play/stop, panel, a selector
    {302, 314, 2},                                // Play, after a restart
};

}  // namespace

RandomPlayer::Spot RandomPlayer::target() {
  if (chance(0.05)) {
    return {std::uniform_real_distribution<double>(-50, 664)(rng_),
            std::uniform_real_distribution<double>(-50, 1050)(rng_)};
  }
  int total = 0;
  for (const Place& p : kPlaces) total += p.weight;
  int r = pick(total);
  for (const Place& p : kPlaces) {
    if (r < p.weight) return {p.x + pick(31) - 15, p.y + pick(31) - 15};
    r -= p.weight;
  }
  return {kPlaces[0].x, kPlaces[0].y};
}

// Lands a free finger, slides or lifts a held one, or (seldom) releases the back key; then
// mostly a short pause, sometimes a long hold, sometimes nothing (the next action joins the
// same frame).
int RandomPlayer::act() {
  const std::size_t tp = static_cast<std::size_t>(pick(10));
  const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
  if (r < 0.4) {
    if (!down_[tp] && !liftedNow_[tp]) {
      at_[tp] = target();
      h_.down(static_cast<int>(tp), at_[tp].x, at_[tp].y);
      down_[tp] = true;
    }
  } else if (r < 0.6) {
    if (down_[tp]) {
      // Half the slides go to another place, half a little way from where the finger is.
      at_[tp] = chance(0.5) ? target() : Spot{at_[tp].x + pick(81) - 40, at_[tp].y + pick(81) - 40};
      h_.move(static_cast<int>(tp), at_[tp].x, at_[tp].y);
    }
  } else if (r < 0.95) {
    if (down_[tp]) {
      h_.up(static_cast<int>(tp));
      down_[tp] = false;
      liftedNow_[tp] = true;
    }
  } else if (chance(0.1)) {
    h_.key(eng::Key::Back);
  }
  if (chance(0.3)) return 0;
  return chance(0.1) ? 60 + pick(240) : 1 + pick(30);
}

void RandomPlayer::adopt(int tp, double x, double y) {
  down_[static_cast<std::size_t>(tp)] = true;
  at_[static_cast<std::size_t>(tp)] = {x, y};
}

void RandomPlayer::liftAll() {
  for (int tp = 0; tp < 10; ++tp) {
    if (!down_[tp]) continue;
    h_.up(tp);
    down_[tp] = false;
    liftedNow_[tp] = true;
  }
}

int RandomPlayer::fingersDown() const {
  int n = 0;
  for (const bool d : down_) n += d ? 1 : 0;
  return n;
}

}  // namespace robust
