// When the page's one frame loop steps on the display's animation frames and when it rests on
// a timer. While the player plays (a touch, a click or a key not long ago, or a finger still
// down) every step waits for an animation frame, so that what moves is shown on the display's
// beat and a touch is taken at the next frame. Left alone, the game steps on at the same 60 Hz
// from a timer set a little after a frame of the display: a step that draws nothing then costs
// the browser no frame of its own (no compositing, no style and layout pass), and one that
// draws still lands in the frame after it. The first input wakes the loop at once.
#pragma once

namespace web {

class LoopPace {
 public:
  static constexpr double kRestAfterMs = 1500;  // untouched this long: the loop rests
  static constexpr double kBeatMs = 1000.0 / 60.0;
  // A timer's step comes this long after the display's frame, so that its drawing is done
  // well before the next one (timers come a millisecond or two late).
  static constexpr double kAfterFrameMs = 3.0;

  // An animation frame ran at `nowMs` (its time: when the display's frame began).
  void animationFrame(double nowMs) {
    lastFrameMs_ = nowMs;
    seenFrame_ = true;
  }
  // A touch, a click or a key came at `nowMs`.
  void input(double nowMs) { inputMs_ = nowMs; }
  // Whether the step after one at `nowMs` may come from the timer; `playing`: a finger, the
  // mouse button or a touch not yet handed to the game keeps the loop on animation frames.
  bool rests(double nowMs, bool playing) const {
    return seenFrame_ && !playing && nowMs - inputMs_ >= kRestAfterMs;
  }
  // When the timer should next run, after `nowMs`: the first beat in step with the display's
  // frames (as the last animation frame set them) that is still to come.
  double nextBeat(double nowMs) const;

 private:
  double lastFrameMs_ = 0;
  double inputMs_ = 0;
  bool seenFrame_ = false;
};

}  // namespace web
