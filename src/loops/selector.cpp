/*
 * Toggles one loop from its own button. A press asks the sound, not the controller, whether loop
 * k_ plays, then brings controller, selectors, note and audio into line with the new state.
 */
#include "loops/selector.h"

#include "ads/gate.h"
#include "engine/var_sink.h"
#include "loops/loop_controller.h"
#include "loops/loop_ops.h"
#include "loops/music_note.h"
#include "loops/selector_table.h"

namespace game {

void Selector::onCreate() {
  latch = TouchLatch{};
  thisisnumber = k_;
  const LoopController* c = loopController(E());
  // Selectors are made anew when the panel opens, so one whose loop kept playing must come up
  // green.
  const bool playing = c != nullptr && c->ahatplaying == k_;
  show(numbersPicture(playing), k_, 0);
}

void Selector::onStep() {
  pressButton(*this, latch, [this] { press(); });
}

// No interstitial here: a selector press only clears the cap.
void Selector::press() {
  capReset(E());
  latch.clicked = 1;
  if (isPlaying(E(), loopSound(k_))) {
    stopOwnLoop();
  } else {
    startOwnLoop();
  }
}

void Selector::stopOwnLoop() {
  const int k = k_;
  eachLoopController(E(), [](LoopController& c) { c.ahatplaying = 0; });
  stop(E(), loopSound(k));
  eachLoopController(E(), [k](LoopController& c) { c.showLoop(Pic::S_numbers_white, k); });
  show(Pic::S_numbers_white, k, 0);
  parkMusicNote(E());
}

void Selector::startOwnLoop() {
  const int k = k_;
  eachLoopController(E(), [k](LoopController& c) {
    c.ahatplaying = k;
    c.showLoop(Pic::S_numbers_green, k);
  });
  show(Pic::S_numbers_green, k, 0);
  // Its own number is excepted, keeping the green set above.
  recolourSelectors(E(), Pic::S_numbers_white, k);
  swingMusicNoteFromPark(E());
  // Must come before play: it stops loop k too, and would silence the copy just started.
  stopEveryLoop(E());
  play(E(), loopSound(k), 1, true);
}

void Selector::describe(eng::VarSink& vars) const {
  vars.var("ii", latch.ii);
  vars.var("clicked", latch.clicked);
  vars.var("thisisnumber", thisisnumber);
}

}  // namespace game
