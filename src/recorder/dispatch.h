// Playback dispatch: what the reading stick does with each dot it overlaps.
#pragma once

#include "engine/engine.h"

namespace game {

// Runs the reading stick's handler for the kind of `dot`, with `stick` as the handler's
// instance. A pad or shout dot is replayed once per pass (its `readable` falls to 0); the end
// dot ends the pass and destroys the stick.
void replayDot(eng::Engine& e, eng::Instance& stick, eng::Instance& dot);

}  // namespace game
