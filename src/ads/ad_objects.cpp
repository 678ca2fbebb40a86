// The reload poller, the banner retry and the black overlay.
#include "ads/gate.h"
#include "engine/var_sink.h"
#include "shell/actor.h"
#include "shell/bind.h"

namespace game {
namespace {

// Keeps an interstitial loaded: asks for one the first tick more than `sbl` seconds after a
// show, and again every tick while none is ready.
class InterstitialLoad final : public Actor {
  void onCreate() override { arm(0, eng::kFramesPerSecond / 2); }

  void onTimer(int timer) override {
    if (timer != 0) return;
    arm(0, eng::kFramesPerSecond * 3 / 2);
    Globals& g = G();
    if (g.adload == 0 && E().seconds() > g.adshowtime + g.sbl) {
      g.adload = 1;
      E().ads().loadInterstitial();
    } else if (g.adload == 1 && E().ads().interstitialStatus() != "Ready") {
      E().ads().loadInterstitial();
    }
  }
};

// Places the banner again while the device was offline at Play: every 600 frames until it is
// online, then once more 1200 frames later.
class BannerCheck final : public Actor {
 public:
  double bw = 0, bh = 0;

 private:
  void onTimer(int timer) override {
    placeBanner(E(), bw, bh);
    if (timer != 0) return;
    if (!E().platform().networkConnected()) {
      arm(0, 600);
    } else {
      arm(1, 1200);
    }
  }

  void describe(eng::VarSink& vars) const override {
    vars.var("bw", bw);
    vars.var("bh", bh);
  }
};

// Covers the scene for 16 frames while an interstitial comes up.
class GlobalAdBlack final : public Actor {
  void onCreate() override {
    xscale = 20;
    yscale = 33;
    arm(0, 16);
    G().adblack = 0;
  }

  void onTimer(int timer) override {
    if (timer == 0) destroy();
  }
};

}  // namespace

void bindAds(eng::TypeRegistry& types) {
  bind<InterstitialLoad>(types, Obj::O_interstitial_load);
  bind<BannerCheck>(types, Obj::O_banner_check);
  bind<GlobalAdBlack>(types, Obj::O_global_adblack);
}

}  // namespace game
