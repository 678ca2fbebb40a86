// The title screen: the Play button, the bobbing title nay, the new-loops badge and the
// back-again notice.
#include "ads/gate.h"
#include "engine/var_sink.h"
#include "pads/pad.h"
#include "shell/actor.h"
#include "shell/approx.h"
#include "shell/bind.h"
#include "shell/touch_button.h"

namespace game {
namespace {

// The title cluster, in the order the Play action destroys it (O_play itself comes last).
constexpr Obj kTitleCluster[] = {
    Obj::O_nay_button,   Obj::O_vornak,      Obj::O_more_games,    Obj::O_kestrin_icon,
    Obj::O_kestrin_txt,  Obj::O_kestrin_circle, Obj::O_morvic_icon, Obj::O_morvic_txt,
    Obj::O_morvic_circle, Obj::O_selk_icon,   Obj::O_selk_txt,      Obj::O_selk_circle,
    Obj::O_dravi_icon,   Obj::O_dravi_txt,   Obj::O_dravi_click,   Obj::O_store_badge,
};

class PlayButton final : public Actor {
  ArmedLatch latch_;
  int grow_ = 1;
  double bw_ = 0, bh_ = 0;

  void onCreate() override {
    latch_ = ArmedLatch{};
    arm(0, 11);
    grow_ = 1;
  }

  void onTimer(int timer) override {
    if (timer != 0) return;
    arm(0, 22);
    grow_ = 1 - grow_;
  }

  void onStep() override {
    const double d = grow_ == 0 ? -0.01 : 0.01;
    xscale += d;
    yscale += d;
    armedReleaseButton(
        *this, latch_, [this](int) { pressCue(); }, [this] { playAction(); },
        [this] { cancelCue(); });
  }

  void pressCue() {
    play(E(), Snd::snd_click_a, 0);
    each(E(), Obj::O_nay_button, [](eng::Instance& nay) { nay.xscale = nay.yscale = 0.9; });
  }

  void cancelCue() {
    eng::Instance* nay = first(E(), Obj::O_nay_button);
    if (nay == nullptr || approxEqual(nay->xscale, 1)) return;
    play(E(), Snd::snd_click_b, 0);
    nay->xscale = nay->yscale = 1;
  }

  void playAction() {
    placeBanner(E(), bw_, bh_);
    if (!E().platform().networkConnected()) {
      each(E(), Obj::O_banner_check, [](eng::Instance& b) { b.arm(0, 600); });
    }
    interstitialGate(E());
    latch_.clicked = 1;
    stop(E(), Snd::music_mm);
    play(E(), Snd::snd_click, 1);
    Globals& g = G();
    g.backsize1 = g.backsize2 = g.backsize3 = g.backsize4 = 0;
    setAllPadsClickable(E(), 1);
    for (const Obj nay : {Obj::O_nay_1, Obj::O_nay_2, Obj::O_nay_3, Obj::O_nay_4})
      each(E(), nay, [](eng::Instance& n) { n.visible = true; });
    for (const Obj o : kTitleCluster) destroyAll(E(), o);
    destroy();
  }

  void describe(eng::VarSink& vars) const override {
    vars.var("ii", latch_.ii);
    vars.var("grow", grow_);
    vars.var("clickit", latch_.clickit);
    vars.var("clicked", latch_.clicked);
    vars.var("bw", bw_);
    vars.var("bh", bh_);
  }
};

// Bobs about its placed position: a first leg of 30 frames down, then legs of 60.
class TitleNay final : public Actor {
  void onCreate() override {
    setMotion(270, 1.2);
    arm(0, 30);
  }
  void onTimer(int timer) override {
    if (timer != 0) return;
    arm(0, 60);
    vspeed = -vspeed;
  }
};

// Bobs below its placed position in legs of 30 frames, the first one down.
class NewLoopsBadge final : public Actor {
  void onCreate() override {
    setMotion(270, 0.25);
    arm(0, 30);
  }
  void onTimer(int timer) override {
    if (timer != 0) return;
    vspeed = -vspeed;
    arm(0, 30);
  }
};

// "Press back again": fades in, shows until 180 frames after its creation, fades out.
class BackAgain final : public Actor {
  int showit_ = 1;

  void onCreate() override {
    alpha = 0;
    showit_ = 1;
    arm(0, 180);
  }
  void onTimer(int timer) override {
    if (timer == 0) showit_ = 0;
  }
  void onStep() override {
    if (showit_ == 1 && approxBelow(alpha, 0.99)) alpha += 0.03;
    if (showit_ == 0) {
      if (approxAbove(alpha, 0)) alpha -= 0.02;
      if (approxBelow(alpha, 0.03)) destroy();
    }
  }
  void describe(eng::VarSink& vars) const override { vars.var("showit", showit_); }
};

}  // namespace

void bindGameStart(eng::TypeRegistry& types);

void bindShell(eng::TypeRegistry& types) {
  bindGameStart(types);
  bind<PlayButton>(types, Obj::O_play);
  bind<TitleNay>(types, Obj::O_nay_button);
  bind<NewLoopsBadge>(types, Obj::O_new_ahat);
  bind<BackAgain>(types, Obj::O_backagain);
}

}  // namespace game
