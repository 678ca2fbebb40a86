/*
 * Each callback clears its own id, runs the app's frame and then books one successor, so the two
 * ids are the loop's whole schedule. frame() chooses between animation frame and timer. wake() and
 * setHidden() only trade a pending timer for an animation frame; called from inside a callback
 * they find no timer and leave the booking to the end of frame().
 */
#include "platform/web/frame_loop.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/web/web_app.h"

namespace web {

void FrameLoop::start() {
  askAnimationFrame();
}

void FrameLoop::wake() {
  pace_.input(emscripten_get_now());
  if (timer_ == 0) return;
  cancel();
  askAnimationFrame();
}

void FrameLoop::setHidden(bool hidden) {
  hidden_ = hidden;
  if (hidden && timer_ != 0) {
    cancel();
    askAnimationFrame();
  }
}

int FrameLoop::onAnimationFrame(double nowMs, void* self) {
  FrameLoop& loop = *static_cast<FrameLoop*>(self);
  // Cleared before frame() runs: askAnimationFrame() does nothing while an id is set, so a stale
  // one would end the loop.
  loop.animationFrame_ = 0;
  loop.pace_.animationFrame(nowMs);
  loop.frame(nowMs, false);
  return EM_FALSE;  // each is asked for on its own
}

void FrameLoop::onTimer(void* self) {
  FrameLoop& loop = *static_cast<FrameLoop*>(self);
  loop.timer_ = 0;
  loop.frame(emscripten_get_now(), true);
}

void FrameLoop::frame(double nowMs, bool fromTimer) {
  app_.frame(nowMs, fromTimer && app_.titleUp());
  if (hidden_ || !pace_.rests(nowMs, app_.playing())) {
    askAnimationFrame();
    return;
  }
  // Where the last step ran late, the next beat is measured from when this one ended.
  const double now = std::max(nowMs, emscripten_get_now());
  // The timeout takes a delay, so the beat's absolute time has the present taken off.
  timer_ = emscripten_set_timeout(onTimer, pace_.nextBeat(now) - now, this);
}

void FrameLoop::askAnimationFrame() {
  if (animationFrame_ == 0)
    animationFrame_ = emscripten_request_animation_frame(onAnimationFrame, this);
}

void FrameLoop::cancel() {
  if (timer_ != 0) emscripten_clear_timeout(timer_);
  timer_ = 0;
}

}  // namespace web
