#include "loops/panel_button.h"

#include "ads/gate.h"
#include "engine/var_sink.h"
#include "loops/backdrop.h"
#include "loops/loop_controller.h"
#include "loops/loop_ops.h"
#include "shell/approx.h"

namespace game {
namespace {

constexpr Obj kFirstPads[] = {Obj::O_click_a1, Obj::O_click_b1, Obj::O_click_c1, Obj::O_click_d1};

constexpr double kShortScale = 4.5, kShortY = 349;
constexpr double kTallScale = 9.3, kTallY = 330;

// All four scales first, then all four positions.
void sizeFirstPads(eng::Engine& e, double yscale, double y) {
  for (const Obj p : kFirstPads) each(e, p, [yscale](eng::Instance& i) { i.yscale = yscale; });
  for (const Obj p : kFirstPads) each(e, p, [y](eng::Instance& i) { i.y = y; });
}

}  // namespace

void PanelButton::onCreate() {
  latch = TouchLatch{};
  oon = 0;
}

void PanelButton::onStep() {
  pressButton(*this, latch, [this] { press(); });
}

void PanelButton::press() {
  latch.clicked = 1;
  if (oon == 0) {
    open();
    return;
  }
  if (oon == 1) close();
}

void PanelButton::open() {
  if (exists(E(), Obj::O_play)) {
    lockedCue(E());
    return;
  }
  sizeFirstPads(E(), kShortScale, kShortY);
  interstitialGate(E());
  oon = 1;
  setBackdropFade(E(), Backdrop::kFadeIn);
  show(Pic::S_button_2b, 0, 0);
  // Reopened during a fade-out that has not yet gone below half: the fade-in will not meet
  // 0.5 again, so the selectors are asked for here.
  const Backdrop* b = backdrop(E());
  if (b != nullptr && approxAbove(b->alpha, 0.45)) askLoopController(E(), LoopController::kCreate);
}

void PanelButton::close() {
  sizeFirstPads(E(), kTallScale, kTallY);
  interstitialGate(E());
  oon = 0;
  setBackdropFade(E(), Backdrop::kFadeOut);
  askLoopController(E(), LoopController::kDestroy);
  show(Pic::S_button_2, 0, 0);
}

void PanelButton::describe(eng::VarSink& vars) const {
  vars.var("ii", latch.ii);
  vars.var("clicked", latch.clicked);
  vars.var("oon", oon);
}

}  // namespace game
