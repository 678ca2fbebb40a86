// Steps that the play/stop button and the selectors share.
#pragma once

#include "shell/actor.h"

namespace game {

// The number picture of a playing loop (green) or of a silent one (white).
inline constexpr Pic numbersPicture(bool playing) {
  return playing ? Pic::S_numbers_green : Pic::S_numbers_white;
}

// Stops every playing copy of the fourteen loops, loop 1 first.
void stopEveryLoop(eng::Engine& e);

// Gives selector k the picture, keeping its frame.
void recolourSelector(eng::Engine& e, int k, Pic colour);

// Gives every selector but `except` (0: none) the picture, in rising order, keeping frames.
void recolourSelectors(eng::Engine& e, Pic colour, int except = 0);

// A press refused while the title screen is up.
void lockedCue(eng::Engine& e);

}  // namespace game
