// The page's one frame loop: each callback runs the app's frame, and then asks for the next
// one on an animation frame or, while the app is left alone, on a timer (core/loop_pace.h).
// Never more than one callback is pending. Input wakes it: the next step comes on the next
// animation frame. While the page is hidden it waits for an animation frame, which the
// browser gives only once the page shows again. Left alone on the title, whose pictures bob
// and pulse without end, the title is painted 30 times a second (WebApp::kSlowPaints): the
// game and its sounds step on at 60 Hz.
#pragma once

#include "platform/web/core/loop_pace.h"

namespace web {

class WebApp;

class FrameLoop {
 public:
  explicit FrameLoop(WebApp& app) : app_(app) {}
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  void start();
  // A touch, a click or a key: back to animation frames, from the next one on.
  void wake();
  void setHidden(bool hidden);
  // Whether the loop steps on a timer now (for the page's benchmarks and tests).
  bool resting() const { return timer_ != 0; }

 private:
  static int onAnimationFrame(double nowMs, void* self);
  static void onTimer(void* self);
  void frame(double nowMs, bool fromTimer);
  void askAnimationFrame();
  void cancel();

  WebApp& app_;
  LoopPace pace_;
  long animationFrame_ = 0;  // the pending callback's id: one of the two, or neither
  long timer_ = 0;
  bool hidden_ = false;
};

}  // namespace web
