#include "shouts/shout_button.h"

#include "ads/gate.h"
#include "engine/var_sink.h"
#include "recorder/strip.h"
#include "shouts/variant_draw.h"

namespace game {

void ShoutButton::onCreate() {
  show(row_.picture, 0, 0);
  latch = TouchLatch{};
  old = 1;
}

void ShoutButton::onStep() {
  pressButton(*this, latch, [this] { onUser(kPress); });
}

// Serves live presses and replays alike: whoever lit the picture armed this timer.
void ShoutButton::onTimer(int timer) {
  if (timer == 0) show(row_.picture, 0, 0);
}

void ShoutButton::onUser(int n) {
  if (n == kPress) press();
}

// Runs in full whether or not the gate showed an interstitial. A press never stops an
// earlier copy of its sound, and re-arming the timer keeps the picture lit from the latest.
void ShoutButton::press() {
  interstitialGate(E());
  latch.clicked = 1;
  show(row_.picture, 1, 0);
  const int variant = drawn() ? nextVariant() : 0;
  if (row_.soundBeforeDot) {
    playVariant(variant);
    dropVariant(variant);
  } else {
    dropVariant(variant);
    playVariant(variant);
  }
  arm(0, row_.litFrames);
}

int ShoutButton::nextVariant() {
  aaa = drawVariant(E().random(), old);
  old = aaa;
  return aaa;
}

void ShoutButton::playVariant(int variant) {
  play(E(), assets::offset(row_.sound, variant), row_.priority);
}

void ShoutButton::dropVariant(int variant) {
  dropDot(E(), assets::offset(row_.dot, variant));
}

void ShoutButton::describe(eng::VarSink& vars) const {
  vars.var("ii", latch.ii);
  vars.var("clicked", latch.clicked);
  if (!drawn()) return;
  vars.var("old", old);
  vars.var("aaa", aaa);
}

}  // namespace game
