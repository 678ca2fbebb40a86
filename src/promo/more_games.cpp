/*
 * Adds a width pulse to a store link, calling the base handlers first so that the link keeps
 * working.
 */
#include "promo/more_games.h"

#include "engine/var_sink.h"

namespace game {
namespace {

constexpr double kStep = 0.005;
// The first leg widens by 6 x 0.005 = 0.03; later ones move 24 x 0.005 = 0.12.
constexpr int kFirstLeg = 6, kLeg = 24;

}  // namespace

void MoreGamesButton::onCreate() {
  StoreLink::onCreate();
  arm(kPulseTimer, kFirstLeg);
  grow = 1;
}

void MoreGamesButton::onTimer(int timer) {
  StoreLink::onTimer(timer);
  if (timer != kPulseTimer) return;
  arm(kPulseTimer, kLeg);
  grow = 1 - grow;
}

void MoreGamesButton::onStep() {
  if (grow == 1) xscale += kStep;
  if (grow == 0) xscale -= kStep;
}

void MoreGamesButton::describe(eng::VarSink& vars) const {
  StoreLink::describe(vars);
  vars.var("grow", grow);
}

}  // namespace game
