#include "fuzz/invariants.h"

#include <cmath>
#include <limits>

#include "export/take.h"
#include "export/take_file.h"
#include "recorder/clock.h"
#include "recorder/dot_kinds.h"
#include "recorder/record_button.h"
#include "recorder/recording_dot.h"
#include "shell/actor.h"

namespace fuzzing {
namespace {

using assets::Obj;

int count(eng::Engine& e, Obj o) {
  return e.scene().count(assets::id(o));
}

std::string many(int n, const std::string& what) {
  return std::to_string(n) + " " + what;
}

// Dots of the 84 flagged kinds whose readable is 0 and that lie at x >= from.
int unreadableFrom(eng::Engine& e, double from) {
  int n = 0;
  for (int k = 0; k < game::kEndDotIndex; ++k) {
    e.scene().eachInXRange(
        assets::id(game::dotKind(k)), from, std::numeric_limits<double>::infinity(),
        [&](eng::Instance& d) { n += static_cast<game::RecordingDot&>(d).readable == 0 ? 1 : 0; });
  }
  return n;
}

}  // namespace

int dotCount(eng::Engine& e) {
  int n = 0;
  for (int k = 0; k < game::kDotKinds; ++k) n += count(e, game::dotKind(k));
  return n;
}

std::string InvariantChecker::afterFrame(eng::Engine& e) {
  for (auto check :
       {&InvariantChecker::sticks, &InvariantChecker::passStart, &InvariantChecker::heldTake,
        &InvariantChecker::clock, &InvariantChecker::singles}) {
    const std::string broken = (this->*check)(e);
    if (!broken.empty()) return "frame " + std::to_string(e.frameNumber() - 1) + ": " + broken;
  }
  return "";
}

std::string InvariantChecker::sticks(eng::Engine& e) {
  const int writing = count(e, Obj::O_writing_stick);
  const int reading = count(e, Obj::O_reading_stick);
  if (writing > 1) return many(writing, "writing sticks");
  if (reading > 1) return many(reading, "reading sticks");
  if (writing > 0 && reading > 0) return "a writing stick and a reading stick at once";
  return "";
}

// A pass starts in the frame its reading stick is created: the strip held no unreadable dot
// before it, and by the end of that frame only dots the stick has reached may be read.
std::string InvariantChecker::passStart(eng::Engine& e) {
  const eng::Instance* stick = game::first(e, Obj::O_reading_stick);
  const std::uint64_t serial = stick != nullptr ? stick->serial() : 0;
  std::string broken;
  if (stick != nullptr && serial != readingStick_) {
    if (unreadable_ > 0) {
      broken = "a pass started while dots were unreadable (" + std::to_string(unreadable_) + ")";
    } else if (const int ahead = unreadableFrom(e, stick->bbox().r); ahead > 0) {
      broken =
          "a pass started with unreadable dots ahead of the stick (" + std::to_string(ahead) + ")";
    }
  }
  readingStick_ = serial;
  unreadable_ = unreadableFrom(e, -std::numeric_limits<double>::infinity());
  return broken;
}

// Recording: no end dot yet. Held (recording 2, no writing stick): exactly one end dot, no dot
// beyond it, not one dot lost while the take stays held, and the take comes back whole from
// its file.
std::string InvariantChecker::heldTake(eng::Engine& e) {
  const game::RecordButton* rec = game::recordButton(e);
  const int ends = count(e, Obj::O_end_record_dot);
  if (rec != nullptr && rec->recording == game::RecordButton::kRecording && ends > 0)
    return "an end dot while recording";
  const bool held = rec != nullptr && rec->recording == game::RecordButton::kTakeHeld &&
                    !game::exists(e, Obj::O_writing_stick);
  if (!held) {
    holder_ = 0;
    return "";
  }
  if (ends != 1) return "a held take has " + std::to_string(ends) + " end dots, not one";
  const double endX = game::first(e, Obj::O_end_record_dot)->x;
  const double beyond = std::nextafter(endX, std::numeric_limits<double>::infinity());
  for (int k = 0; k < game::kEndDotIndex; ++k) {
    bool found = false;
    e.scene().eachInXRange(assets::id(game::dotKind(k)), beyond,
                           std::numeric_limits<double>::infinity(),
                           [&](eng::Instance&) { found = true; });
    if (found) return "a dot lies beyond the held take's end dot";
  }
  const int dots = dotCount(e);
  if (holder_ == rec->serial() && dots != heldDots_)
    return "the held take went from " + std::to_string(heldDots_) + " dots to " +
           std::to_string(dots);
  if (holder_ != rec->serial()) {
    // Newly held: the take survives its file unchanged.
    const std::optional<take::Take> t = take::copyTake(e);
    std::vector<std::uint8_t> file;
    std::string why;
    take::Take back;
    if (!t || !take::encodeTake(*t, &file, &why)) return "a held take cannot be written: " + why;
    if (!take::decodeTake(file.data(), file.size(), "held", &back, &why) || back != *t)
      return "a held take does not come back from its file: " + why;
  }
  holder_ = rec->serial();
  heldDots_ = dots;
  return "";
}

std::string InvariantChecker::clock(eng::Engine& e) {
  std::string broken;
  game::each<game::ClockSeconds>(e, Obj::O_timer_sec, [&](game::ClockSeconds& c) {
    if (c.secs < 0 || c.secs > 59) broken = "the clock's secs is " + std::to_string(c.secs);
  });
  game::each<game::ClockMinutes>(e, Obj::O_timer_min, [&](game::ClockMinutes& c) {
    if (c.mins < 0) broken = "the clock's mins is " + std::to_string(c.mins);
  });
  return broken;
}

// Objects that exist once at most, and the selectors, which come and go as a set of fourteen.
// (Between a restart and the next start of the scene there is no record button at all.)
std::string InvariantChecker::singles(eng::Engine& e) {
  for (const Obj o :
       {Obj::O_record, Obj::O_backagain, Obj::O_are_you_sure_Q, Obj::O_are_you_sure_Y,
        Obj::O_are_you_sure_N, Obj::O_1234, Obj::O_play, Obj::O_play_record, Obj::O_stop_record}) {
    const int n = count(e, o);
    if (n > 1) return many(n, e.types().at(assets::id(o)).name);
  }
  if (count(e, Obj::O_are_you_sure_Y) != count(e, Obj::O_are_you_sure_N))
    return "a Yes button without its No, or the reverse";
  const int selectors = count(e, Obj::O_number_1);
  for (int k = 1; k <= 14; ++k) {
    const Obj o = assets::offset(Obj::O_number_1, k - 1);
    const int n = count(e, o);
    if (n > 1) return many(n, e.types().at(assets::id(o)).name);
    if (n != selectors) return "the selectors are not a whole set";
  }
  return "";
}

}  // namespace fuzzing
