// What must hold after every frame, whatever the input: the recording strip's invariants
// (one writing stick, never both sticks, every dot readable when a pass starts, one end dot at
// the far end of a held take, a held take never losing a dot and surviving its take file),
// the clock's range, and the
// objects of which there is never more than one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace fuzzing {

class InvariantChecker {
 public:
  // Call after every frame. Returns "frame F: what is broken", or "" when everything holds.
  std::string afterFrame(eng::Engine& e);

 private:
  std::string sticks(eng::Engine& e);
  std::string passStart(eng::Engine& e);
  std::string heldTake(eng::Engine& e);
  std::string clock(eng::Engine& e);
  std::string singles(eng::Engine& e);

  std::uint64_t readingStick_ = 0;  // serial of the last frame's reading stick; 0: none
  int unreadable_ = 0;              // dots with readable 0 at the end of the last frame
  std::uint64_t holder_ = 0;        // serial of the record button that held a take; 0: none
  int heldDots_ = 0;                // the dots of that take
};

// Every recording dot on the strip (all 85 kinds).
int dotCount(eng::Engine& e);

}  // namespace fuzzing
