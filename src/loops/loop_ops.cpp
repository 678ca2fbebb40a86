/*
 * Loops over the selector numbers so that callers need not handle object types or sounds; nothing
 * here keeps state.
 */
#include "loops/loop_ops.h"

#include "ads/gate.h"
#include "loops/selector_table.h"

namespace game {

void stopEveryLoop(eng::Engine& e) {
  for (int k = 1; k <= kSelectors; ++k) stop(e, loopSound(k));
}

void recolourSelector(eng::Engine& e, int k, Pic colour) {
  each(e, selectorType(k), [colour](eng::Instance& s) { s.picture = assets::pic(colour); });
}

void recolourSelectors(eng::Engine& e, Pic colour, int except) {
  // No selector is numbered 0, so the default recolours all.
  for (int k = 1; k <= kSelectors; ++k)
    if (k != except) recolourSelector(e, k, colour);
}

void lockedCue(eng::Engine& e) {
  capReset(e);
  play(e, Snd::snd_locked, 10);
}

}  // namespace game
