#include "recorder/record_button.h"

#include "ads/gate.h"
#include "engine/var_sink.h"
#include "pads/pad.h"
#include "recorder/clock.h"
#include "recorder/pad_voices.h"
#include "recorder/strip.h"
#include "shell/bind.h"

namespace game {
namespace {

constexpr int kPressHandler = 0;
constexpr double kCountInX = 313, kCountInY = 500;
constexpr double kPlayX = 215, kPlayY = 109;
constexpr double kQuestionX = 307, kQuestionY = 410;
constexpr double kYesX = 390, kNoX = 224, kAnswerY = 424;

}  // namespace

RecordButton* recordButton(eng::Engine& e) {
  return firstAs<RecordButton>(e, Obj::O_record);
}

void showRecordButton(eng::Engine& e, Pic picture, double frameIndex, double speed) {
  each(e, Obj::O_record,
       [&](eng::Instance& r) { r.show(assets::pic(picture), frameIndex, speed); });
}

void RecordButton::onCreate() {
  recording = kIdle;
  latch = TouchLatch{};
  show(Pic::S_record, 0, 0);
}

void RecordButton::onStep() {
  pressButton(*this, latch, [this] { onUser(kPressHandler); });
}

void RecordButton::onUser(int n) {
  if (n == kPressHandler) press();
}

void RecordButton::press() {
  switch (recording) {
    case kIdle:
      pressIdle();
      break;
    case kRecording:
      endTake();
      break;
    case kTakeHeld:
      toggleQuestion();
      break;
    default:
      break;
  }
}

// The title screen locks the button; a press during the count-in cancels it. Neither sets the
// latch, so another finger landing in the same frame presses again.
void RecordButton::pressIdle() {
  if (exists(E(), Obj::O_play)) {
    G().adlimit = 0;
    play(E(), Snd::snd_locked, 10);
    return;
  }
  if (exists(E(), Obj::O_1234)) {
    interstitialGate(E());
    destroyAll(E(), Obj::O_1234);
    stop(E(), Snd::snd_1234);
    return;
  }
  interstitialGate(E());
  create(E(), Obj::O_1234, kCountInX, kCountInY);
  latch.clicked = 1;
}

void RecordButton::endTake() {
  interstitialGate(E());
  create(E(), Obj::O_play_record, kPlayX, kPlayY);
  stopWriting(E());
  ++context(E()).takes.ended;
  play(E(), Snd::snd_click, 1);
  const ClockSeconds* s = clockSeconds(E());
  const ClockMinutes* m = clockMinutes(E());
  savesecs = s != nullptr ? s->secs : 0;
  savemins = m != nullptr ? m->mins : 0;
  recording = kTakeHeld;
  show(Pic::S_record_green, 0, 0);
  latch.clicked = 1;
}

// A lingering panel left by an answer is swept away first, so a quick press opens a fresh one.
void RecordButton::toggleQuestion() {
  interstitialGate(E());
  show(Pic::S_record, 0, 0);
  play(E(), Snd::snd_click, 1);
  latch.clicked = 1;
  destroyAll(E(), Obj::O_are_you_sure_Q);
  if (!exists(E(), Obj::O_are_you_sure_Y)) {
    create(E(), Obj::O_are_you_sure_Q, kQuestionX, kQuestionY);
    create(E(), Obj::O_are_you_sure_Y, kYesX, kAnswerY);
    create(E(), Obj::O_are_you_sure_N, kNoX, kAnswerY);
  } else {
    destroyAll(E(), Obj::O_are_you_sure_Q);
    destroyAll(E(), Obj::O_are_you_sure_Y);
    destroyAll(E(), Obj::O_are_you_sure_N);
  }
}

void RecordButton::onTimer(int timer) {
  if (timer == kClockTick) clockTick();
}

// Counts completed seconds: the first one 60 frames after the recording started. Not re-armed
// once the take has ended, so the tick dies out.
void RecordButton::clockTick() {
  if (recording != kRecording) return;
  arm(kClockTick, kClockTickFrames);
  ClockSeconds* s = clockSeconds(E());
  ClockMinutes* m = clockMinutes(E());
  if (s == nullptr || m == nullptr) return;
  if (s->secs < 60) s->secs += 1;
  if (s->secs == 60) {
    s->secs = 0;
    m->mins += 1;
  }
}

void RecordButton::describe(eng::VarSink& vars) const {
  vars.var("recording", recording);
  vars.var("ii", latch.ii);
  vars.var("clicked", latch.clicked);
  vars.var("savesecs", savesecs);
  vars.var("savemins", savemins);
}

void clearForLoadedTake(eng::Engine& e) {
  if (exists(e, Obj::O_reading_stick)) {
    fadeAllPads(e);
    setAllPadsClickable(e, 1);
  }
  destroyAll(e, Obj::O_are_you_sure_Q);
  destroyAll(e, Obj::O_are_you_sure_Y);
  destroyAll(e, Obj::O_are_you_sure_N);
  clearStrip(e);
  destroyAll(e, Obj::O_play_record);
  destroyAll(e, Obj::O_stop_record);
}

// The end of a take (RecordButton::endTake) without its gate, its click and the press.
void holdLoadedTake(eng::Engine& e, int secs, int mins) {
  create(e, Obj::O_play_record, kPlayX, kPlayY);
  each<RecordButton>(e, Obj::O_record, [&](RecordButton& r) {
    r.savesecs = secs;
    r.savemins = mins;
    r.recording = RecordButton::kTakeHeld;
  });
  showRecordButton(e, Pic::S_record_green, 0, 0);
  setClock(e, secs, mins);
  showClock(e, true);
}

void bindRecordButton(eng::TypeRegistry& types) {
  bind<RecordButton>(types, Obj::O_record);
}

}  // namespace game
