// The stop button: ends a pass, playing or paused, and puts the transport back to Ready.
#include "ads/gate.h"
#include "engine/var_sink.h"
#include "pads/pad.h"
#include "recorder/pad_voices.h"
#include "recorder/record_button.h"
#include "recorder/strip.h"
#include "recorder/transport.h"
#include "shell/bind.h"
#include "shell/touch_button.h"

namespace game {
namespace {

constexpr int kPressHandler = 0;

// Leaves the row counters and the nays alone: once the reading stick is gone, each row's reset
// brings them back to rest.
class StopButton final : public Actor {
  TouchLatch latch_;

  void onCreate() override { latch_ = TouchLatch{}; }

  void onStep() override {
    pressButton(*this, latch_, [this] { onUser(kPressHandler); });
  }

  void onUser(int n) override {
    if (n == kPressHandler) press();
  }

  void press() {
    interstitialGate(E());
    play(E(), Snd::snd_click, 1);
    fadeAllPads(E());
    rearm(E());
    setAllPadsClickable(E(), 1);
    stopCountdown(E());
    restoreClock(E());
    showRecordButton(E(), Pic::S_record_green, 0, 0);
    showPlayReady(E());
    endPass(E());
    destroy();
  }

  void describe(eng::VarSink& vars) const override {
    vars.var("ii", latch_.ii);
    vars.var("clicked", latch_.clicked);
  }
};

}  // namespace

void bindStopButton(eng::TypeRegistry& types) {
  bind<StopButton>(types, Obj::O_stop_record);
}

}  // namespace game
