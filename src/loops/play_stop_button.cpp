/*
 * Toggles loop playback on each press, judging by the controller's ahatplaying. Both paths keep
 * four things in step: the controller's number and colour, the selectors' colours, the music note
 * and the sound.
 */
#include "loops/play_stop_button.h"

#include "ads/gate.h"
#include "engine/var_sink.h"
#include "loops/loop_controller.h"
#include "loops/loop_ops.h"
#include "loops/music_note.h"
#include "loops/selector_table.h"

namespace game {

void PlayStopButton::onCreate() {
  latch = TouchLatch{};
}

void PlayStopButton::onStep() {
  freePressButton(*this, latch, [this] { press(); });
}

void PlayStopButton::press() {
  const LoopController* c = loopController(E());
  if (c == nullptr) return;  // nothing holds the loops
  if (c->ahatplaying > 0) {
    stopLoop();
  } else {
    startLoop(*c);
  }
}

void PlayStopButton::stopLoop() {
  interstitialGate(E());
  eachLoopController(E(), [](LoopController& c) {
    c.recolour(Pic::S_numbers_white);
    c.ahatplaying = 0;
  });
  parkMusicNote(E());
  // Selectors are there only while the panel has them made; the first stands for all.
  if (exists(E(), Obj::O_number_1)) recolourSelectors(E(), Pic::S_numbers_white);
  stopEveryLoop(E());
}

void PlayStopButton::startLoop(const LoopController& controller) {
  // Checked before the loop state changes, so a refused press leaves colours, note and loop as
  // they were.
  if (exists(E(), Obj::O_play)) {
    lockedCue(E());
    return;
  }
  eachLoopController(E(), [](LoopController& c) { c.recolour(Pic::S_numbers_green); });
  interstitialGate(E());
  swingMusicNote(E());
  // recolour left the frame alone, so it still names the loop last shown.
  const int n = controller.currentLoop();
  if (n < 1 || n > kSelectors) return;  // the frame names no loop
  eachLoopController(E(), [n](LoopController& c) { c.ahatplaying = n; });
  recolourSelector(E(), n, Pic::S_numbers_green);
  play(E(), loopSound(n), 10, true);
}

void PlayStopButton::describe(eng::VarSink& vars) const {
  vars.var("ii", latch.ii);
}

}  // namespace game
