#include "ads/gate.h"

#include "shell/actor.h"

namespace game {
namespace {

// The seconds clock (milliseconds x 0.001) rounds, so a time exactly `sba` seconds after a show
// can come out a hair above it; "more than" must mean more than that hair. Far below 1 ms.
constexpr double kClockRounding = 1e-6;

bool gateOpen(eng::Engine& e) {
  const Globals& g = globals(e);
  return g.adlimit == 0 && e.seconds() > g.adshowtime + g.sba + kClockRounding &&
         e.ads().interstitialStatus() == "Ready";
}

}  // namespace

void interstitialGate(eng::Engine& e) {
  Globals& g = globals(e);
  if (!gateOpen(e)) {
    g.adlimit = 0;
    return;
  }
  g.adlimit = 1;
  g.adload = 0;
  g.adshowtime = e.seconds();
  create(e, Obj::O_global_adblack, -16, -16);
  e.ads().showInterstitial();
}

void backKeyGate(eng::Engine& e) {
  Globals& g = globals(e);
  if (!gateOpen(e)) {
    g.adlimit = 0;
    return;
  }
  g.adlimit = 1;
  g.adblack = 1;
  g.adload = 0;
  g.adshowtime = e.seconds();
  e.ads().showInterstitial();
}

void capReset(eng::Engine& e) { globals(e).adlimit = 0; }

void placeBanner(eng::Engine& e, double& bw, double& bh) {
  e.ads().addBanner(globals(e).bannerid, 1, 0, 0);
  bw = e.ads().bannerWidth();
  bh = e.ads().bannerHeight();
  e.ads().moveBanner(e.platform().interfaceWidth() / 2 - bw / 2,
                     e.platform().displayHeight() - bh);
}

void adSceneCreationStep(eng::Engine& e) {
  if (globals(e).adblack == 1) create(e, Obj::O_global_adblack, -16, -16);
}

}  // namespace game
