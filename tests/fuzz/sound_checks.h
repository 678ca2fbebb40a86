// What must hold between the game's sound calls and the mixer behind them, after every frame:
// no command or end notice lost to a full queue, and no voice sounding that the game believes
// has stopped (the game may still count a voice whose end notice it has not yet read, never
// the reverse).
#pragma once

#include <string>

#include "fuzz/game_rig.h"

namespace fuzzing {

// Returns what is broken, or "".
std::string checkSounds(GameRig& rig);

}  // namespace fuzzing
