#include "pads/pad.h"

#include <algorithm>

#include "ads/gate.h"
#include "engine/canvas.h"
#include "engine/var_sink.h"
#include "pads/pad_table.h"
#include "recorder/strip.h"
#include "shell/approx.h"
#include "shell/bind.h"

namespace game {
namespace {

constexpr int kHoldFrames = 30;
constexpr int kReleaseFadeMs = 500;

}  // namespace

// The pad must exist in the scene, as the lookup's result is dereferenced at once.
Pad& pad(eng::Engine& e, int index) {
  return *firstAs<Pad>(e, padType(index));
}

void setAllPadsClickable(eng::Engine& e, int clickable) {
  for (int p = 0; p < kPads; ++p)
    each<Pad>(e, padType(p), [&](Pad& pd) { pd.clickable = clickable; });
}

void setNayScale(eng::Engine& e, int row, double xscale, double yscale) {
  each(e, kPadRows[row].nay, [&](eng::Instance& nay) {
    nay.xscale = xscale;
    nay.yscale = yscale;
    nay.angle = 0;
  });
}

void Pad::onCreate() {
  latch = TouchLatch{};
  clickable = 0;
  fadeOnLift_ = false;
}

void Pad::onStep() {
  if (clickable == 0) {
    fadeOnLift_ = false;  // the replay holds the pad and its note
    return;
  }
  holdButton(
      *this, latch, [this] { onUser(kPress); }, [this] { onUser(kRelease); });
  if (fadeOnLift_ && alive() && !touched()) fadeNote();
  if (padColumn(index_) != 0 || !alive()) return;
  const int row = padRow(index_);
  int held = 0;
  for (int c = 0; c < kColumns; ++c)
    each<Pad>(E(), padType(row * kColumns + c), [&](Pad& p) { held += p.latch.clicked; });
  if (held == 0) onUser(kRowReset);
}

void Pad::onUser(int n) {
  switch (n) {
    case kRing:
      ring();
      break;
    case kPress:
      press();
      break;
    case kRelease:
      release();
      break;
    case kRowReset:
      rowReset();
      break;
    default:
      break;
  }
}

void Pad::press() {
  if (exists(E(), Obj::O_are_you_sure_Q)) return;  // the erase question is up
  fadeOnLift_ = false;                             // the note let go of is cut below
  capReset(E());
  const int row = padRow(index_);
  G().backsize(row) += 1;
  latch.clicked = 1;
  dropDot(E(), padOnDot(index_));
  setNayScale(E(), row, 1.03, 1.01);
  stop(E(), padSound(index_));
  setGain(E(), padSound(index_), 1);
  E().effects().ring(x, y, 1, kPadRows[row].pressRing);
  play(E(), padSound(index_), 1, false, noteVariant(E()));
  arm(0, kHoldFrames);
}

void Pad::release() {
  dropDot(E(), padOffDot(index_));
  rampGain(E(), padSound(index_), 0, kReleaseFadeMs);
  latch.clicked = 0;
  const int row = padRow(index_);
  int& counter = G().backsize(row);
  counter = std::max(counter - 1, 0);  // a pause rests the rows under pads still held
  // With two pads of the row held, the first release leaves 1 and the nay stays swollen; the
  // second leaves 0 and rests it.
  if (counter == 0) setNayScale(E(), row, 1, 1);
}

// With no finger on it the pad is released as a lifted finger would release it. Under a finger
// only the latch goes; the pad presses again once the question is gone, and its note fades if
// the finger lifts first.
void Pad::letGo() {
  if (latch.clicked == 0) return;
  if (clickable == 1 && !touched()) {
    release();
    return;
  }
  latch.clicked = 0;
  fadeOnLift_ = clickable == 1;
}

bool Pad::touched() const {
  for (int tp = 0; tp < eng::kTouchPoints; ++tp)
    if (E().heldOver(tp, *this)) return true;
  return false;
}

void Pad::fadeNote() {
  fadeOnLift_ = false;
  rampGain(E(), padSound(index_), 0, kReleaseFadeMs);
}

void Pad::onTimer(int timer) {
  if (timer == 0) holdTimer();
}

// While a touch keeps the pad pressed and its sample still sounds: a ring every 30 frames,
// each one recorded.
void Pad::holdTimer() {
  if (clickable != 1 || !isPlaying(E(), padSound(index_))) return;
  for (int tp = 0; tp < eng::kTouchPoints && alive(); ++tp) {
    if (!E().heldOver(tp, *this)) continue;
    latch.ii = tp;
    dropDot(E(), padAnimDot(index_));
    onUser(kRing);
    // Rearmed only under a touch still on the pad, so the repeats end by themselves after the
    // finger lifts.
    arm(0, kHoldFrames);
  }
}

void Pad::ring() {
  E().effects().ring(x, y, 1, kPadRows[padRow(index_)].holdRing);
}

// Brings the row's counter and nay back to rest once no pad of it is pressed, whatever
// playback or the erase question left behind.
void Pad::rowReset() {
  // No reset while the reading stick exists, since playback may swell a row that has no pad held.
  if (exists(E(), Obj::O_reading_stick)) return;
  const int row = padRow(index_);
  const eng::Instance* nay = first(E(), kPadRows[row].nay);
  const bool nayAtRest = nay == nullptr || approxEqual(nay->xscale, 1);
  if (G().backsize(row) == 0 && nayAtRest) return;
  G().backsize(row) = 0;
  setNayScale(E(), row, 1, 1);
}

// The hole lights while pressed.
void Pad::onDraw(eng::Canvas& canvas) {
  canvas.picture(picture, latch.clicked, x, y, xscale, yscale, angle, alpha);
}

void Pad::describe(eng::VarSink& vars) const {
  vars.var("ii", latch.ii);
  vars.var("clickable", clickable);
  vars.var("clicked", latch.clicked);
}

void bindPads(eng::TypeRegistry& types) {
  for (int p = 0; p < kPads; ++p) bind<Pad>(types, padType(p), p);
}

}  // namespace game
