#include "loops/backdrop.h"

#include "engine/var_sink.h"
#include "loops/loop_controller.h"
#include "shell/approx.h"

namespace game {
namespace {

constexpr double kFadeStep = 0.05;

}  // namespace

Backdrop* backdrop(eng::Engine& e) {
  return firstAs<Backdrop>(e, Obj::O_button_4);
}

void Backdrop::onCreate() {
  oon = kFadeOut;
  alpha = 0;
}

// The opacity only holds multiples of the step, up to rounding; the tolerant tests make the
// fade-in meet 0.5 exactly once, and never when it starts above it.
void Backdrop::onStep() {
  if (oon == kFadeOut) {
    if (approxAbove(alpha, 0)) alpha -= kFadeStep;
    if (approxBelow(alpha, 0.01)) oon = kAtRest;
  }
  if (oon == kFadeIn) {
    if (approxBelow(alpha, 1)) alpha += kFadeStep;
    if (approxEqual(alpha, 0.5)) askLoopController(E(), LoopController::kCreate);
    if (approxAbove(alpha, 0.99)) oon = kAtRest;
  }
}

void Backdrop::describe(eng::VarSink& vars) const {
  vars.var("oon", oon);
}

}  // namespace game
