// The start-up controller O_gamestart: game start, scene start and the back key.
#include "ads/gate.h"
#include "shell/actor.h"
#include "shell/bind.h"
#include "shell/settings.h"

namespace game {
namespace {

constexpr double kPlayX = 302, kPlayY = 314;
constexpr double kNoticeX = 307, kNoticeY = 870;

class GameStart final : public Actor {
  void onGameStart() override {
    eng::Platform& p = E().platform();
    p.setDrawThroughOffscreenBuffer(false);
    p.setDoubleTapAsSecondButton(false);
    p.setPowerSaving(false);

    Globals& g = G();
    g.thisisos = builtForOs();
    const PlatformSettings& s = platformSettings(g.thisisos);
    g.moreappslink = s.moreappslink;
    g.kestrinlink = s.kestrinlink;
    g.morviclink = s.morviclink;
    g.selklink = s.selklink;
    g.dravilink = s.dravilink;
    E().ads().start(s.interstitialUnit, s.adAppId);
    g.bannerid = s.bannerUnit;
    g.thewait = s.thewait;
    g.sbl = s.sbl;

    g.adblack = 0;
    g.adlimit = 0;
    g.adload = 1;
    g.adshowtime = -30;
    g.sba = 30;
    E().ads().loadInterstitial();
  }

  void onSceneStart() override {
    play(E(), Snd::music_mm, 1, true);
    create(E(), Obj::O_play, kPlayX, kPlayY);
  }

  // Back key, on release: a first press shows the notice; a second one while the notice is
  // on screen returns to the title screen.
  void onKeyRelease(eng::Key key) override {
    if (key != eng::Key::Back) return;
    if (exists(E(), Obj::O_play)) return;  // title screen
    if (exists(E(), Obj::O_backagain)) {
      E().ads().removeBanner();
      E().audio().stopAll();
      backKeyGate(E());
      E().restart();
      return;
    }
    capReset(E());
    create(E(), Obj::O_backagain, kNoticeX, kNoticeY);
    play(E(), Snd::snd_click, 10);
  }
};

}  // namespace

void bindGameStart(eng::TypeRegistry& types) { bind<GameStart>(types, Obj::O_gamestart); }

}  // namespace game
