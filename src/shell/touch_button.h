// The touch-button behaviours that every control takes on. Each reads the ten touch points
// itself in its owner's per-frame update and runs the owner's handlers.
//
//   press button          fires on a touch point going down over it; latched until the touch
//                         point that last pressed it is no longer held over it
//   free press button     fires on every touch point going down over it; no latch
//   hold button           pressed while any touch point is held over it; released when none is
//   armed release button  fires on a touch point coming up over it after one went down on it
//   release button        fires on the first touch point coming up over it in a frame
//   touch guard           held while a touch point is on it; a release step when none is
//   link button           the platform's single-pointer press (touch point 0) on it
#pragma once

#include "engine/engine.h"

namespace game {

// The touch index `ii` (-1: none) and the latch `clicked`.
struct TouchLatch {
  int ii = -1;
  int clicked = 0;
};

struct ArmedLatch : TouchLatch {
  int clickit = 0;  // armed
};

// Scans touch points 0 to 9 in rising order. Every loop stops once the owner is destroyed.

template <class Press>
void pressButton(eng::Instance& self, TouchLatch& b, Press&& press) {
  const eng::Engine& e = self.engine();
  for (int tp = 0; tp < eng::kTouchPoints && self.alive(); ++tp) {
    if (!e.wentDownOver(tp, self)) continue;
    b.ii = tp;
    if (b.clicked == 0) press();
  }
  if (self.alive() && b.clicked == 1 && !e.heldOver(b.ii, self)) b.clicked = 0;
}

template <class Press>
void freePressButton(eng::Instance& self, TouchLatch& b, Press&& press) {
  const eng::Engine& e = self.engine();
  for (int tp = 0; tp < eng::kTouchPoints && self.alive(); ++tp) {
    if (!e.wentDownOver(tp, self)) continue;
    b.ii = tp;
    press();
  }
}

template <class Press, class Release>
void holdButton(eng::Instance& self, TouchLatch& b, Press&& press, Release&& release) {
  const eng::Engine& e = self.engine();
  for (int tp = 0; tp < eng::kTouchPoints && self.alive(); ++tp) {
    if (!e.heldOver(tp, self)) continue;
    b.ii = tp;
    if (b.clicked == 0) press();
  }
  if (self.alive() && !e.heldOver(b.ii, self) && b.clicked == 1) release();
}

// onArm(tp) runs for every touch point going down over it, fire() for a touch point coming
// up over it while armed and unlatched, disarm() when touch point ii is no longer held over it
// (after clicked and clickit are cleared).
template <class OnArm, class Fire, class Disarm>
void armedReleaseButton(eng::Instance& self, ArmedLatch& b, OnArm&& onArm, Fire&& fire,
                        Disarm&& disarm) {
  const eng::Engine& e = self.engine();
  for (int tp = 0; tp < eng::kTouchPoints && self.alive(); ++tp) {
    if (!e.wentDownOver(tp, self)) continue;
    b.ii = tp;
    b.clickit = 1;
    onArm(tp);
  }
  for (int tp = 0; tp < eng::kTouchPoints && self.alive(); ++tp) {
    if (!e.cameUpOver(tp, self)) continue;
    b.ii = tp;
    if (b.clicked == 0 && b.clickit == 1) fire();
  }
  if (self.alive() && !e.heldOver(b.ii, self)) {
    b.clicked = 0;
    b.clickit = 0;
    disarm();
  }
}

template <class Press>
void releaseButton(eng::Instance& self, TouchLatch& b, Press&& press) {
  const eng::Engine& e = self.engine();
  for (int tp = 0; tp < eng::kTouchPoints && self.alive(); ++tp) {
    if (e.cameUpOver(tp, self) && b.clicked == 0) press();
  }
  if (self.alive() && b.clicked == 1 && !e.heldOver(b.ii, self)) b.clicked = 0;
}

template <class ReleaseStep>
void touchGuard(eng::Instance& self, TouchLatch& b, ReleaseStep&& releaseStep) {
  const eng::Engine& e = self.engine();
  for (int tp = 0; tp < eng::kTouchPoints; ++tp) {
    if (e.heldOver(tp, self)) {
      b.ii = tp;
      b.clicked = 1;
      return;
    }
  }
  if (b.clicked == 1) releaseStep();
  b.clicked = 0;
}

// From the owner's onPointerPress: the handler runs only while the latch is open; it sets
// the latch and arms the timer that later clears it.
template <class Handler>
void linkButton(TouchLatch& b, Handler&& handler) {
  if (b.clicked == 0) handler();
}

}  // namespace game
