/*
 * Queues browser events per touch point and replays them one frame at a time. The down, move and
 * up handlers only append to a slot's queue; latch drains each queue as far as one frame may go
 * and hands out at most one release of each key. A slot's owner follows the browser, while its
 * held flag follows what the game has been told, so the two can differ for a few frames.
 */
#include "platform/web/core/touch_slots.h"

#include <algorithm>

namespace web {

TouchSlots::Slot* TouchSlots::fingerSlot(long id) {
  for (Slot& s : slots_)
    if (s.owner == Owner::Finger && s.finger == id) return &s;
  return nullptr;
}

TouchSlots::Slot* TouchSlots::mouseSlot() {
  Slot& s = slots_[0];
  return s.owner == Owner::Mouse ? &s : nullptr;
}

void TouchSlots::queueMove(Slot& s, double x, double y) {
  // Between two changes only the last position counts.
  if (!s.pending.empty() && s.pending.back().change == Change::Move) {
    // Overwriting keeps the queue short however many moves arrive between two frames.
    s.pending.back().x = x;
    s.pending.back().y = y;
    return;
  }
  s.pending.push_back({Change::Move, x, y});
}

void TouchSlots::queueLift(Slot& s, double x, double y) {
  s.pending.push_back({Change::Up, x, y});
  // The browser may reuse the id at once, but the slot is not free for another finger until latch
  // has handed out the lift.
  s.owner = Owner::None;
}

void TouchSlots::fingerDown(long id, double x, double y) {
  touchDevice_ = true;
  if (fingerSlot(id) != nullptr) return;  // the browser repeated a start we already have
  const auto it =
      std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.free(); });
  if (it == slots_.end()) return;  // ten fingers are down already
  it->owner = Owner::Finger;
  it->finger = id;
  it->pending.push_back({Change::Down, x, y});
}

void TouchSlots::fingerMove(long id, double x, double y) {
  if (Slot* s = fingerSlot(id)) queueMove(*s, x, y);
}

void TouchSlots::fingerUp(long id, double x, double y) {
  if (Slot* s = fingerSlot(id)) queueLift(*s, x, y);
}

void TouchSlots::mouseDown(double x, double y) {
  if (touchDevice_) return;
  Slot& s = slots_[0];
  if (s.owner != Owner::None) return;
  // A lift still waiting goes out first; this press follows in a later frame.
  s.owner = Owner::Mouse;
  s.pending.push_back({Change::Down, x, y});
}

void TouchSlots::mouseMove(double x, double y) {
  // Only ownership is checked, so a drag begun before the first finger was seen can still move and
  // end.
  if (Slot* s = mouseSlot()) queueMove(*s, x, y);
}

void TouchSlots::mouseUp(double x, double y) {
  if (Slot* s = mouseSlot()) queueLift(*s, x, y);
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
    const bool waiting = !s.pending.empty();
    // The last queued position is newer than the one the game last saw, so it wins.
    queueLift(s, waiting ? s.pending.back().x : s.x, waiting ? s.pending.back().y : s.y);
  }
}

void TouchSlots::latchSlot(Slot& s, eng::TouchPoint& tp) {
  tp.down = false;
  tp.up = false;
  while (!s.pending.empty()) {
    const Event e = s.pending.front();
    if (e.change == Change::Down) {
      if (tp.down || s.held) break;  // one landing per frame
      tp.down = true;
      s.held = true;
    } else if (e.change == Change::Up) {
      // Down and Up queued together: this frame reports down and held, the next reports up and not
      // held.
      if (tp.down) break;  // a lift in the frame of its own landing waits for the next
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
    // Stopping after a lift leaves a following press for the next frame, so the game sees both.
    if (tp.up) break;
  }
  tp.held = s.held;
  tp.x = s.x;
  tp.y = s.y;
}

eng::InputFrame TouchSlots::latch() {
  eng::InputFrame in;
  for (std::size_t i = 0; i < slots_.size(); ++i) latchSlot(slots_[i], in.touch[i]);
  // Two releases between frames are reported in two successive frames.
  const auto take = [](int& n) {
    if (n == 0) return false;
    --n;
    return true;
  };
  in.backReleased = take(backs_);
  in.upReleased = take(ups_);
  in.downReleased = take(downs_);
  return in;
}

}  // namespace web
