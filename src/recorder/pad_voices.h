// What the recorder does to all 24 pad sounds at once, a1 to d6.
#pragma once

#include "engine/engine.h"

namespace game {

// Stops every playing instance of each pad sound, then sets each pad sound's gain to 1.
void silencePadsAtFullGain(eng::Engine& e);
// Ramps each pad sound's gain to 0 over half a second; the sounds play on, silent.
void fadeAllPads(eng::Engine& e);

}  // namespace game
