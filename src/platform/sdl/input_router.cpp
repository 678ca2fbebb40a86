/*
 * Filters SDL's events and passes the real ones on as touch, mouse and key calls on latch_, with
 * positions in scene pixels. While the card is shown, handle() gives every genuine input event to
 * card() instead, so a finger lifted then never reaches latch_. sync() makes up for that by
 * releasing all touches when it first sees the card.
 */
#include "platform/sdl/input_router.h"

#include "platform/sdl/card_layout.h"

namespace sdl {
namespace {

bool isFinger(Uint32 type) {
  return type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION;
}

bool isMouse(Uint32 type) {
  return type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP || type == SDL_MOUSEMOTION;
}

bool isBackKey(SDL_Scancode s) {
  return s == SDL_SCANCODE_AC_BACK || s == SDL_SCANCODE_ESCAPE;
}

// Events SDL made up from the other kind.
bool synthetic(const SDL_Event& e) {
  if (isFinger(e.type)) return e.tfinger.touchId == SDL_MOUSE_TOUCHID;
  // Motion and button events are separate structs in the SDL_Event union, so each is read through
  // its own member.
  if (e.type == SDL_MOUSEMOTION) return e.motion.which == SDL_TOUCH_MOUSEID;
  if (isMouse(e.type)) return e.button.which == SDL_TOUCH_MOUSEID;
  return false;
}

Point fingerPoint(const SDL_TouchFingerEvent& f, const InputView& view) {
  // SDL gives finger positions as fractions of the window: 0.5 in a window 400 points wide is 200.
  return {static_cast<double>(f.x) * view.points.x, static_cast<double>(f.y) * view.points.y};
}

}  // namespace

bool InputRouter::handle(const SDL_Event& e, const InputView& view) {
  const bool keyEvent = e.type == SDL_KEYUP || e.type == SDL_KEYDOWN;
  if (!isFinger(e.type) && !isMouse(e.type) && !keyEvent) return false;
  if (synthetic(e)) return true;
  if (ads_.cardShown()) {
    card(e, view);
  } else if (isFinger(e.type)) {
    finger(e, view);
  } else if (isMouse(e.type)) {
    mouse(e, view);
  } else if (e.type == SDL_KEYUP && e.key.repeat == 0) {
    key(e.key);
  }
  return true;
}

void InputRouter::card(const SDL_Event& e, const InputView& view) {
  const Rect close = layoutCard(view.points.x, view.points.y).close;
  // Stands for no release. The close button starts at least 8 points down, so it cannot contain
  // this point.
  Point p{-1, -1};
  if (e.type == SDL_FINGERUP) p = fingerPoint(e.tfinger, view);
  if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
    p = {static_cast<double>(e.button.x), static_cast<double>(e.button.y)};
  }
  const bool back = e.type == SDL_KEYUP && e.key.repeat == 0 && isBackKey(e.key.keysym.scancode);
  if (back || close.contains(p.x, p.y)) ads_.closeCard();
}

void InputRouter::finger(const SDL_Event& e, const InputView& view) {
  const SDL_TouchFingerEvent& f = e.tfinger;
  const Point s = view.scene.toScene(fingerPoint(f, view));
  // Pairs the device with the finger, so equal finger ids on two devices stay apart.
  const common::FingerKey key{f.touchId, f.fingerId};
  if (e.type == SDL_FINGERDOWN) latch_.fingerDown(key, s.x, s.y, f.timestamp);
  if (e.type == SDL_FINGERMOTION) latch_.fingerMove(key, s.x, s.y);
  if (e.type == SDL_FINGERUP) latch_.fingerUp(key, s.x, s.y);
}

void InputRouter::mouse(const SDL_Event& e, const InputView& view) {
  if (view.touchDevice) return;
  // Must come before the button check, as a motion event has no valid button field.
  if (e.type == SDL_MOUSEMOTION) {
    const Point s =
        view.scene.toScene({static_cast<double>(e.motion.x), static_cast<double>(e.motion.y)});
    latch_.mouseMove(s.x, s.y);
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return;
  const Point s =
      view.scene.toScene({static_cast<double>(e.button.x), static_cast<double>(e.button.y)});
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    latch_.mouseDown(s.x, s.y, e.button.timestamp);
  } else {
    latch_.mouseUp(s.x, s.y);
  }
}

void InputRouter::key(const SDL_KeyboardEvent& k) {
  const SDL_Scancode s = k.keysym.scancode;
  if (isBackKey(s)) latch_.keyReleased(eng::Key::Back);
  if (s == SDL_SCANCODE_UP) latch_.keyReleased(eng::Key::Up);
  if (s == SDL_SCANCODE_DOWN) latch_.keyReleased(eng::Key::Down);
}

void InputRouter::sync() {
  const bool shown = ads_.cardShown();
  // Acts only on the change from hidden to shown, not on each call while the card stays up.
  if (shown && !cardWasShown_) latch_.releaseAll();
  cardWasShown_ = shown;
}

}  // namespace sdl
