// A short session of play on a game rig, the same every time: Play, a take with a held note and
// a shout, its playback to the end, a loop started and stopped. Tests that upset the platform
// (ads, network) run it to see that the game goes on.
#pragma once

#include <string>
#include <vector>

#include "fuzz/game_rig.h"

namespace robust {

// What the session saw of the game.
struct SessionSeen {
  bool playing = false;    // the title screen went away
  bool tookNote = false;   // a2 sounded
  bool heldTake = false;   // the take ended with its end dot
  bool passEnded = false;  // the reading stick ran to the end dot and went
  bool loopPlayed = false;
};

SessionSeen playSession(fuzzing::GameRig& rig);

// A finger down and up again in one frame.
void tapAt(fuzzing::GameRig& rig, double x, double y);
void idleFor(fuzzing::GameRig& rig, int frames);

}  // namespace robust
