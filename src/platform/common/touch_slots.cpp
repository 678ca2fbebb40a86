/*
 * Queues input events per touch point and replays them to the game a frame at a time. The finger
 * and mouse methods append to a slot's queue and set its owner, which follows the real finger or
 * button. latch() drains the queues into held, x and y, which follow what the game has seen. The
 * two sides may differ for some frames, so a slot is free only when it has no owner, is not held
 * and has an empty queue.
 */
#include "platform/common/touch_slots.h"

#include <algorithm>

namespace common {

TouchSlots::Slot* TouchSlots::fingerSlot(FingerKey key) {
  for (Slot& s : slots_)
    if (s.owner == Owner::Finger && s.finger == key) return &s;
  return nullptr;
}

TouchSlots::Slot* TouchSlots::mouseSlot() {
  Slot& s = slots_[0];
  return s.owner == Owner::Mouse ? &s : nullptr;
}

// Successive moves collapse into one entry, so a queue that is not drained for a while does not
// grow with them: Down, Move, Move is stored as Down, Move.
void TouchSlots::move(Slot& s, double x, double y) {
  // Only the last position before the next change matters.
  if (!s.pending.empty() && s.pending.back().kind == Event::Kind::Move) {
    s.pending.back().x = x;
    s.pending.back().y = y;
    return;
  }
  s.pending.push_back({Event::Kind::Move, x, y, 0});
}

// The owner goes at once, so later events of this finger no longer find the slot, while the queued
// Up keeps a new finger from taking it.
void TouchSlots::lift(Slot& s, double x, double y) {
  s.pending.push_back({Event::Kind::Up, x, y, 0});
  s.owner = Owner::None;
}

void TouchSlots::fingerDown(FingerKey key, double x, double y, std::uint32_t ms) {
  // From here on new mouse presses are refused, but a button already down keeps slot 0 and can
  // still move and lift.
  touchDevice_ = true;
  if (fingerSlot(key) != nullptr) return;  // a repeated down of a finger we already have
  const auto it =
      std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.free(); });
  if (it == slots_.end()) return;  // ten fingers are down already
  it->owner = Owner::Finger;
  it->finger = key;
  it->pending.push_back({Event::Kind::Down, x, y, ms});
}

void TouchSlots::fingerMove(FingerKey key, double x, double y) {
  if (Slot* s = fingerSlot(key)) move(*s, x, y);
}

void TouchSlots::fingerUp(FingerKey key, double x, double y) {
  if (Slot* s = fingerSlot(key)) lift(*s, x, y);
}

void TouchSlots::mouseDown(double x, double y, std::uint32_t ms) {
  if (touchDevice_) return;
  Slot& s = slots_[0];
  if (s.owner != Owner::None) return;  // a finger holds touch point 0
  // A lift still waiting is handed out first; this press follows in the next frame.
  s.owner = Owner::Mouse;
  s.pending.push_back({Event::Kind::Down, x, y, ms});
}

void TouchSlots::mouseMove(double x, double y) {
  if (Slot* s = mouseSlot()) move(*s, x, y);
}

void TouchSlots::mouseUp(double x, double y) {
  if (Slot* s = mouseSlot()) lift(*s, x, y);
}

void TouchSlots::keyReleased(eng::Key key) {
  switch (key) {
    case eng::Key::Back:
      ++backs_;
      break;
    case eng::Key::Up:
      ++ups_;
      break;
    case eng::Key::Down:
      ++downs_;
      break;
  }
}

void TouchSlots::releaseAll() {
  for (Slot& s : slots_) {
    if (s.owner == Owner::None) continue;
    // The newest queued position is used if there is one, since x and y lag behind until latch()
    // catches up.
    const bool waiting = !s.pending.empty();
    const double x = waiting ? s.pending.back().x : s.x;
    const double y = waiting ? s.pending.back().y : s.y;
    lift(s, x, y);
  }
}

// With Down, Move, Up queued, the first frame reports down at the moved position and stops at the
// Up; the second reports up with held false.
std::optional<std::uint32_t> TouchSlots::latchSlot(Slot& s, eng::TouchPoint& tp) {
  tp.down = false;
  tp.up = false;
  std::optional<std::uint32_t> downMs;
  while (!s.pending.empty()) {
    const Event e = s.pending.front();
    if (e.kind == Event::Kind::Down) {
      if (tp.down || s.held) break;  // one change per frame
      tp.down = true;
      s.held = true;
      downMs = e.ms;
    } else if (e.kind == Event::Kind::Up) {
      if (tp.down) break;  // a lift in the frame of its own landing waits for the next one
      if (!s.held) {
        s.pending.pop_front();
        continue;
      }
      tp.up = true;
      s.held = false;
    }
    s.x = e.x;
    s.y = e.y;
    s.pending.pop_front();
    if (tp.up) break;
  }
  tp.held = s.held;
  tp.x = s.x;
  tp.y = s.y;
  return downMs;
}

LatchedFrame TouchSlots::latch() {
  LatchedFrame out;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const std::optional<std::uint32_t> ms = latchSlot(slots_[i], out.input.touch[i]);
    if (ms && (!out.firstDownMs || *ms < *out.firstDownMs)) out.firstDownMs = ms;
  }
  // Each call uses up one release, so two quick presses of Back show as backReleased in two
  // successive frames.
  const auto take = [](int& n) {
    if (n == 0) return false;
    --n;
    return true;
  };
  out.input.backReleased = take(backs_);
  out.input.upReleased = take(ups_);
  out.input.downReleased = take(downs_);
  return out;
}

eng::InputFrame TouchSlots::unchanged() const {
  eng::InputFrame out;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    eng::TouchPoint& tp = out.touch[i];
    tp.held = slots_[i].held;
    tp.x = slots_[i].x;
    tp.y = slots_[i].y;
  }
  return out;
}

bool TouchSlots::waiting() const {
  return backs_ > 0 || ups_ > 0 || downs_ > 0 ||
         std::any_of(slots_.begin(), slots_.end(),
                     [](const Slot& s) { return !s.pending.empty(); });
}

bool TouchSlots::inUse() const {
  return waiting() ||
         std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.free(); });
}

}  // namespace common
