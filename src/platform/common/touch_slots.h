// Turns the platform's stream of finger, mouse and key events (the window's or the page's) into
// one input frame per step.
//
// Each new finger takes the lowest free touch point for as long as it is down; an eleventh
// finger is ignored. The mouse's left button is touch point 0 only where there is no touch:
// once a finger has been seen (or the device is said to have touch), mouse events are ignored,
// so the mouse events a platform makes up from a tap never count twice. Events are kept in
// order per touch point and handed out one change per frame, so a finger that lands and lifts
// between two steps is still seen going down in one frame and up in the next. A touch point
// stays taken until its lift has been handed out, so a new finger never waits behind the lift
// of an old one.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "engine/input.h"

namespace common {

// A finger as the platform names it: its device (0 where there is one) and its id on it.
struct FingerKey {
  std::int64_t device = 0;
  std::int64_t finger = 0;
  bool operator==(const FingerKey&) const = default;
};

struct LatchedFrame {
  eng::InputFrame input;
  // The event time (platform milliseconds, where the platform gives one) of the earliest
  // touch that went down in this frame.
  std::optional<std::uint32_t> firstDownMs;
};

class TouchSlots {
 public:
  // Positions are scene pixels; times are the events' millisecond stamps.
  void fingerDown(FingerKey key, double x, double y, std::uint32_t ms = 0);
  void fingerMove(FingerKey key, double x, double y);
  void fingerUp(FingerKey key, double x, double y);  // a lift or a cancel
  void mouseDown(double x, double y, std::uint32_t ms = 0);
  void mouseMove(double x, double y);
  void mouseUp(double x, double y);
  void keyReleased(eng::Key key);

  void setTouchDevice() { touchDevice_ = true; }
  bool touchDevice() const { return touchDevice_; }

  // Lifts every touch where it is and forgets the fingers and the mouse button behind them:
  // their later moves and lifts belong to whatever now covers the scene.
  void releaseAll();

  // The input of the next frame.
  LatchedFrame latch();
  // The input of a frame that hands out nothing new: every touch point as the game last saw it,
  // held where it was; whatever came meanwhile waits for the next latch() (a platform that
  // is not ready for touches yet holds them back this way, losing none).
  eng::InputFrame unchanged() const;
  // A touch's change or a key is waiting to be handed out.
  bool waiting() const;
  // A finger or the mouse button is down (as the game saw it or since), or a change waits.
  bool inUse() const;

 private:
  struct Event {
    enum class Kind : std::uint8_t { Down, Move, Up };
    Kind kind = Kind::Down;
    double x = 0, y = 0;
    std::uint32_t ms = 0;
  };
  enum class Owner : std::uint8_t { None, Finger, Mouse };
  struct Slot {
    Owner owner = Owner::None;
    FingerKey finger;
    bool held = false;  // as the game last saw it
    double x = 0, y = 0;
    std::deque<Event> pending;

    bool free() const { return owner == Owner::None && !held && pending.empty(); }
  };

  Slot* fingerSlot(FingerKey key);
  Slot* mouseSlot();
  static void move(Slot& s, double x, double y);
  static void lift(Slot& s, double x, double y);
  // Hands out one change of a slot; returns the time of a down it handed out.
  static std::optional<std::uint32_t> latchSlot(Slot& s, eng::TouchPoint& tp);

  std::array<Slot, eng::kTouchPoints> slots_{};
  int backs_ = 0, ups_ = 0, downs_ = 0;  // key releases not yet handed out
  bool touchDevice_ = false;
};

}  // namespace common
