// A take lifted out of the scene: the kind and frame of every dot on the recording strip and
// the clock's reading when it ended, so that it can be rendered, written and put back while
// the scene plays on. Frame 0 is the frame in which the writing stick was made; a dot's frame
// is its distance from the strip's start.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/engine.h"

namespace take {

struct TakeDot {
  int kind = 0;            // the dot kind's place in the kind list (0..83; no end dot here)
  std::int64_t frame = 0;  // frames after the writing stick was made

  friend bool operator==(const TakeDot&, const TakeDot&) = default;
};

struct Take {
  std::vector<TakeDot> dots;  // by frame, then kind-list order, then the order they were made
  std::int64_t endFrame = 0;  // the end dot's frame; every dot lies at or before it
  // The take's length as the clock showed it when the recording ended (the record button's
  // savesecs and savemins): stop and the end of a pass put the clock back to it.
  int clockSecs = 0, clockMins = 0;

  friend bool operator==(const Take&, const Take&) = default;
};

// The take the strip holds now, or nothing while no end dot lies on it (no take, a count-in,
// or a recording still running). Reads the dots and changes nothing.
std::optional<Take> copyTake(eng::Engine& engine);

}  // namespace take
