/*
 * Brings outside takes in through load() and follows the game through afterFrame(), which must run
 * after every frame. That compares the game's erased and ended marks with the last values seen,
 * tells the shelf of a change, then settles a waiting take. heldIsKept_ joins the two paths: it
 * records whether erasing the held take should also remove the kept one.
 */
#include "export/take_keeper.h"

#include "export/take_file.h"
#include "recorder/dot_kinds.h"
#include "recorder/record_button.h"
#include "recorder/strip.h"
#include "shell/actor.h"

namespace take {
namespace {

using game::Obj;

// The title screen is up, or the scene has not started yet (before the first frame).
bool titleUp(eng::Engine& e) {
  return game::exists(e, Obj::O_play) || !game::exists(e, Obj::O_record);
}
bool recordingUnderWay(eng::Engine& e) {
  return game::exists(e, Obj::O_1234) || game::exists(e, Obj::O_writing_stick);
}
bool takeHeld(eng::Engine& e) {
  return game::exists(e, Obj::O_end_record_dot);
}

}  // namespace

void placeTake(eng::Engine& e, const Take& take) {
  game::clearForLoadedTake(e);
  for (const TakeDot& d : take.dots) {
    // One frame is one unit of x: a dot at frame 120 lies at kStripX + 120.
    game::create(e, game::dotKind(d.kind), game::kStripX + static_cast<double>(d.frame),
                 game::kStripY);
  }
  game::create(e, game::dotKind(game::kEndDotIndex),
               game::kStripX + static_cast<double>(take.endFrame), game::kStripY);
  game::holdLoadedTake(e, take.clockSecs, take.clockMins);
}

Keeper::Answer Keeper::load(eng::Engine& e, const Take& take, From from, std::string* why) {
  const auto refuse = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return Answer::Refused;
  };
  if (recordingUnderWay(e)) return refuse("a recording is under way: end it first");
  if (titleUp(e)) {
    // A Kept take arriving while a Shared one waits is dropped, yet the answer is still
    // AfterTitle.
    if (!waiting_ || from != From::Kept || waitingFrom_ == From::Kept) {
      waiting_ = take;
      waitingFrom_ = from;
    }
    return Answer::AfterTitle;
  }
  if (from != From::Opened && takeHeld(e)) return refuse("a take is held already");
  place(e, take, from);
  return Answer::Placed;
}

void Keeper::place(eng::Engine& e, const Take& take, From from) {
  placeTake(e, take);
  heldIsKept_ = from == From::Kept;
}

void Keeper::afterFrame(eng::Engine& e) {
  const game::TakeMarks& marks = game::context(e).takes;
  // Erasure is handled before an ending. If both marks changed in one frame, the other order would
  // delete the file just kept.
  if (marks.erased != erased_) {
    erased_ = marks.erased;
    if (shelf_ != nullptr) shelf_->erased(heldIsKept_);
    heldIsKept_ = false;
  }
  if (marks.ended != ended_) {
    ended_ = marks.ended;
    heldIsKept_ = true;
    const std::optional<Take> t = copyTake(e);
    std::vector<std::uint8_t> file;
    // A take that cannot be copied or encoded leaves the shelf's file as it was.
    if (shelf_ != nullptr && t && encodeTake(*t, &file, nullptr)) shelf_->keep(file);
  }
  if (!waiting_) return;
  if (recordingUnderWay(e)) {
    waiting_.reset();  // the player started a take of their own first
  } else if (!titleUp(e)) {
    // A waiting take gets one chance: unless it was Opened, a take already held makes it lapse.
    // The reset follows place(), which still reads from waiting_.
    if (waitingFrom_ == From::Opened || !takeHeld(e)) place(e, *waiting_, waitingFrom_);
    waiting_.reset();
  }
}

}  // namespace take
