// The input of one frame, as the platform latched it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/types.h"

namespace eng {

struct TouchPoint {
  bool held = false;  // down now
  bool down = false;  // went down in this frame
  bool up = false;    // came up in this frame
  double x = 0, y = 0;  // scene pixels; for a point that came up, where it was lifted
};

enum class Key : std::uint8_t { Back, Up, Down };

struct InputFrame {
  std::array<TouchPoint, kTouchPoints> touch{};
  bool backReleased = false;
  bool upReleased = false;
  bool downReleased = false;

  // The single-pointer press: touch point 0 going down.
  bool pointerPressed() const { return touch[0].down; }
};

}  // namespace eng
