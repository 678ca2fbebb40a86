// The browser's fingers, mouse and keys turned into one input frame per step.
//
// Each new finger takes the lowest free touch point for as long as it is down; an eleventh
// finger is ignored. The mouse's left button is touch point 0 only where there is no touch:
// once the page has seen a finger (or was told the device has touch), mouse events are
// ignored, so the browser's emulated clicks after a tap never count twice. Changes are kept
// in order per touch point and handed out one per frame, so a tap that lands and lifts between
// two steps is still seen going down in one frame and up in the next.
#pragma once

#include <array>
#include <deque>

#include "engine/input.h"

namespace web {

class TouchSlots {
 public:
  // Positions are scene pixels; `id` is the browser's touch identifier.
  void fingerDown(long id, double x, double y);
  void fingerMove(long id, double x, double y);
  void fingerUp(long id, double x, double y);  // a lift or a cancel
  void mouseDown(double x, double y);
  void mouseMove(double x, double y);
  void mouseUp(double x, double y);
  void keyReleased(eng::Key key);

  void setTouchDevice() { touchDevice_ = true; }
  bool touchDevice() const { return touchDevice_; }

  // Lifts every touch where it is and forgets who held it: its later events belong to
  // whatever now covers the scene (the ad card, another page).
  void releaseAll();

  // The input of the next frame.
  eng::InputFrame latch();

 private:
  enum class Change : unsigned char { Down, Move, Up };
  struct Event {
    Change change = Change::Down;
    double x = 0, y = 0;
  };
  enum class Owner : unsigned char { None, Finger, Mouse };
  struct Slot {
    Owner owner = Owner::None;
    long finger = 0;
    bool held = false;  // as the game last saw it
    double x = 0, y = 0;
    std::deque<Event> pending;

    bool free() const { return owner == Owner::None && !held && pending.empty(); }
  };

  Slot* fingerSlot(long id);
  Slot* mouseSlot();
  static void queueMove(Slot& s, double x, double y);
  static void queueLift(Slot& s, double x, double y);
  static void latchSlot(Slot& s, eng::TouchPoint& tp);

  std::array<Slot, eng::kTouchPoints> slots_{};
  int backs_ = 0, ups_ = 0, downs_ = 0;  // key releases not handed out yet
  bool touchDevice_ = false;
};

}  // namespace web
