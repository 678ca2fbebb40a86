// The playback transport: the play button O_play_record (start, pause and resume a pass, and
// the clock's countdown) and the stop button O_stop_record. The end dot's replay resets the
// transport with the same pieces the stop button uses.
#pragma once

#include "engine/engine.h"
#include "engine/object_type.h"

namespace game {

// The play button's picture frame is its state.
inline constexpr int kPlayReady = 0;    // no pass, or a paused one: a press starts or resumes
inline constexpr int kPlayRunning = 1;  // a pass runs: a press pauses it

// Stops the countdown of every play button and rewinds it to its beginning.
void stopCountdown(eng::Engine& e);
// The clock shows the take's length again, as the record button saved it.
void restoreClock(eng::Engine& e);
// Every play button shows frame 0, not animated.
void showPlayReady(eng::Engine& e);

void bindPlayButton(eng::TypeRegistry& types);
void bindStopButton(eng::TypeRegistry& types);

}  // namespace game
