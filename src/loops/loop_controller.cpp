/*
 * Turns a request left in oon into work on the controller's next step: the fourteen selectors are
 * made at their table places or destroyed, once per request.
 */
#include "loops/loop_controller.h"

#include "engine/var_sink.h"
#include "loops/selector_table.h"

namespace game {

LoopController* loopController(eng::Engine& e) {
  return firstAs<LoopController>(e, Obj::O_number_control);
}

void LoopController::onCreate() {
  oon = kDestroy;
  ahatplaying = 0;
  showLoop(Pic::S_numbers_white, 1);
}

void LoopController::onStep() {
  if (oon == kCreate) {
    // Leaving the request state first means the selectors are made once, not again on every step.
    oon = kAtRest;
    for (int k = 1; k <= kSelectors; ++k) {
      const SelectorPlace at = selectorPlace(k);
      create(E(), selectorType(k), at.x, at.y);
    }
  }
  if (oon == kDestroy) {
    oon = kAtRest;
    for (int k = 1; k <= kSelectors; ++k) destroyAll(E(), selectorType(k));
  }
}

void LoopController::describe(eng::VarSink& vars) const {
  vars.var("oon", oon);
  vars.var("ahatplaying", ahatplaying);
}

}  // namespace game
