// The play button: starts, pauses and resumes a pass, and counts the clock down while it runs.
#include "ads/gate.h"
#include "engine/var_sink.h"
#include "pads/pad.h"
#include "pads/pad_table.h"
#include "recorder/clock.h"
#include "recorder/pad_voices.h"
#include "recorder/record_button.h"
#include "recorder/strip.h"
#include "recorder/transport.h"
#include "shell/bind.h"
#include "shell/touch_button.h"

namespace game {
namespace {

constexpr int kPressHandler = 0;
constexpr double kStopX = 270, kStopY = 109;

// The countdown is a one-step sequence: frame timer 0 starts it from its beginning and its step
// falls kStepAt frames later on frame timer 1. The step re-arms timer 0 for one frame, so
// steps fall 60 frames apart, the first one 60 frames into the pass: the same frames of the
// pass in which the clock ticked while the take was recorded.
constexpr int kRestart = 0, kStep = 1;  // frame timers
constexpr int kRestartFrames = 1;
constexpr int kStepAt = 59;

class PlayButton final : public Actor {
 public:
  void stopCountdown() {
    disarm(kRestart);
    disarm(kStep);
    restartLeft_ = stepLeft_ = 0;
    running_ = 0;
  }

 private:
  TouchLatch latch_;
  int running_ = 0;  // the countdown's sequence runs (paused or not)
  // While paused: frames that were left on each countdown timer (0: not armed).
  int restartLeft_ = 0, stepLeft_ = 0;

  void onCreate() override {
    latch_ = TouchLatch{};
    show(Pic::S_play_record, kPlayReady, 0);
  }

  void onStep() override {
    pressButton(*this, latch_, [this] { onUser(kPressHandler); });
  }

  void onUser(int n) override {
    if (n == kPressHandler) press();
  }

  void press() {
    interstitialGate(E());
    latch_.clicked = 1;
    play(E(), Snd::snd_click, 1);
    const bool passExists = exists(E(), Obj::O_reading_stick);
    if (frameIs(kPlayReady) && passExists) {
      resume();
    } else if (frameIs(kPlayReady)) {
      start();
    } else if (frameIs(kPlayRunning)) {
      pause();
    }
  }

  bool frameIs(int f) const { return static_cast<int>(frame) == f; }

  void resume() {
    resumePass(E());
    show(Pic::S_play_record, kPlayRunning, 0);
    resumeCountdown();
    silencePadsAtFullGain(E());
  }

  void start() {
    show(Pic::S_play_record, kPlayRunning, 0);
    showRecordButton(E(), Pic::S_record_green, 1, kRecordAnimSpeed);
    startPass(E());
    create(E(), Obj::O_stop_record, kStopX, kStopY);
    arm(kRestart, kRestartFrames);
  }

  void pause() {
    pauseCountdown();
    show(Pic::S_play_record, kPlayReady, 0);
    fadeAllPads(E());
    setAllPadsClickable(E(), 1);
    Globals& g = G();
    g.backsize1 = g.backsize2 = g.backsize3 = g.backsize4 = 0;
    for (int row = 0; row < kRows; ++row) setNayScale(E(), row, 1, 1);
    pausePass(E());
  }

  // ---- the countdown ----------------------------------------------------------------------
  void onTimer(int timer) override {
    if (timer == kRestart) {
      running_ = 1;
      arm(kStep, kStepAt);
    } else if (timer == kStep) {
      countdownStep();
    }
  }

  void countdownStep() {
    running_ = 0;  // the sequence has run through; only a re-arm starts it again
    ClockSeconds* s = clockSeconds(E());
    ClockMinutes* m = clockMinutes(E());
    if (s == nullptr || m == nullptr) return;
    if (s->secs > 0) {
      arm(kRestart, kRestartFrames);
      s->secs -= 1;
    } else if (m->mins > 0) {
      arm(kRestart, kRestartFrames);
      s->secs = 59;
      m->mins -= 1;
    }
    // At 0:00 nothing: the clock waits for stop or the end dot to restore it.
  }

  // Keeps what was left on both timers, so that a step still falls every 60 frames of
  // running playback across the pause.
  void pauseCountdown() {
    running_ = 0;
    restartLeft_ = framesLeft(kRestart);
    stepLeft_ = framesLeft(kStep);
    disarm(kRestart);
    disarm(kStep);
  }

  void resumeCountdown() {
    if (restartLeft_ > 0) arm(kRestart, restartLeft_);
    if (stepLeft_ > 0) {
      arm(kStep, stepLeft_);
      running_ = 1;
    }
    restartLeft_ = stepLeft_ = 0;
  }

  int framesLeft(int timer) const {
    if (!armed(timer)) return 0;
    return static_cast<int>(dueFrame(timer) - E().frameNumber());
  }

  void describe(eng::VarSink& vars) const override {
    vars.var("ii", latch_.ii);
    vars.var("clicked", latch_.clicked);
    vars.var("countdown", running_);
  }
};

}  // namespace

void stopCountdown(eng::Engine& e) {
  each<PlayButton>(e, Obj::O_play_record, [](PlayButton& p) { p.stopCountdown(); });
}

void restoreClock(eng::Engine& e) {
  const RecordButton* rec = recordButton(e);
  if (rec != nullptr) setClock(e, rec->savesecs, rec->savemins);
}

void showPlayReady(eng::Engine& e) {
  each(e, Obj::O_play_record,
       [](eng::Instance& p) { p.show(assets::pic(Pic::S_play_record), kPlayReady, 0); });
}

void bindPlayButton(eng::TypeRegistry& types) {
  bind<PlayButton>(types, Obj::O_play_record);
}

}  // namespace game
