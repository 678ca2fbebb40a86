/*
 * Pulses four captions together by adding the same small amount to both their scales every step,
 * its sign flipped by timer 0.
 */
#include "promo/caption_pulse.h"

#include "engine/var_sink.h"

namespace game {
namespace {

constexpr double kStep = 0.0022;
// One leg changes a scale by 25 x 0.0022 = 0.055, and the next takes it back.
constexpr int kLeg = 25;
constexpr Obj kCaptions[] = {Obj::O_kestrin_txt, Obj::O_morvic_txt, Obj::O_dravi_txt,
                             Obj::O_selk_txt};

}  // namespace

void CaptionPulse::onCreate() {
  upit = 1;
  arm(0, kLeg);
}

void CaptionPulse::onTimer(int timer) {
  if (timer != 0) return;
  arm(0, kLeg);
  upit = 1 - upit;
}

void CaptionPulse::onStep() {
  double d = 0;
  if (upit == 1) d = kStep;
  if (upit == 0) d = -kStep;
  for (const Obj c : kCaptions) {
    each(E(), c, [d](eng::Instance& i) {
      i.xscale += d;
      i.yscale += d;
    });
  }
}

void CaptionPulse::describe(eng::VarSink& vars) const {
  vars.var("upit", upit);
}

}  // namespace game
