/*
 * Turns a press into a delayed opening of a link: tap marks it pending and arms the timer, whose
 * end clears the mark and opens it.
 */
#include "promo/store_link.h"

#include "ads/gate.h"
#include "engine/var_sink.h"

namespace game {

void StoreLink::onCreate() {
  latch = TouchLatch{};
}

void StoreLink::onPointerPress() {
  linkButton(latch, [this] { tap(); });
}

// Store links clear the cap but never offer an interstitial.
void StoreLink::tap() {
  capReset(E());
  latch.clicked = 1;
  play(E(), Snd::snd_click, 1);
  arm(linkTimer_, G().thewait);
}

void StoreLink::onTimer(int timer) {
  if (timer == linkTimer_) openLink();
}

void StoreLink::openLink() {
  latch.clicked = 0;
  // The global is read only now, so a link changed during the wait opens as changed.
  E().openUrl(G().*link_);
}

void StoreLink::describe(eng::VarSink& vars) const {
  vars.var("clicked", latch.clicked);
}

}  // namespace game
