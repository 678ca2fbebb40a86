// Takes that come from outside the game, and the last take kept between runs.
//
// A take put back goes onto the strip as if its recording had just ended: its dots and end
// dot, the play button ready, the record button holding a take and the clock showing its
// length. While the title screen is up it waits for the title's Play, so the title never
// shows a transport it does not expect. The keeper also watches the game for takes that end
// and takes that are erased, and tells the platform's shelf (a file, the page's storage).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "export/take.h"

namespace take {

// Where a platform keeps the last take between runs.
class Shelf {
 public:
  virtual ~Shelf() = default;
  // A take recorded here has ended: its file replaces whatever is kept.
  virtual void keep(const std::vector<std::uint8_t>& file) = 0;
  // The held take was erased (Yes to the erase question). `wasKept`: it was the kept take,
  // which goes with it; otherwise (a take from a link or a file) the kept one stays.
  virtual void erased(bool wasKept) = 0;
};

// Where a take to put back comes from.
enum class From {
  Kept,    // the shelf, at start
  Shared,  // the link the page was opened with
  Opened,  // a file or link the player opened while playing, or the runner's --take-in
};

// Puts the take on the strip now, replacing whatever the strip and the transport hold.
void placeTake(eng::Engine& e, const Take& take);

class Keeper {
 public:
  explicit Keeper(Shelf* shelf = nullptr) : shelf_(shelf) {}

  enum class Answer { Placed, AfterTitle, Refused };

  // Holds `take`: at once, or after the title's Play while the title is up (a later load
  // takes the place of one still waiting, except that a kept take never displaces another).
  // Refused, with the reason in `why`, while a recording or its count-in runs, and for a
  // Kept or Shared take while the player holds a take of their own: those never replace it.
  Answer load(eng::Engine& e, const Take& take, From from, std::string* why);

  // After every frame: keeps a take whose recording just ended, lets the shelf know of an
  // erased one, and places a waiting take once the title is gone (or drops it, should a
  // recording have started first).
  void afterFrame(eng::Engine& e);

  bool waiting() const { return waiting_.has_value(); }

 private:
  void place(eng::Engine& e, const Take& take, From from);

  Shelf* shelf_;
  std::optional<Take> waiting_;
  From waitingFrom_ = From::Kept;
  bool heldIsKept_ = false;  // the held take is the one on the shelf
  std::uint64_t ended_ = 0, erased_ = 0;
};

}  // namespace take
