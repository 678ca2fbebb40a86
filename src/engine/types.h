// Basic value types shared by the engine and everything built on it.
#pragma once

#include <cstdint>

namespace eng {

using TypeId = std::uint16_t;
using PictureId = std::int32_t;  // -1: no picture
using SoundId = std::int32_t;    // -1: no sound

inline constexpr PictureId kNoPicture = -1;
inline constexpr SoundId kNoSound = -1;
inline constexpr int kTimers = 12;
inline constexpr int kTouchPoints = 10;
inline constexpr int kFramesPerSecond = 60;

// An axis-aligned box in scene pixels; right and bottom are exclusive.
struct Box {
  double l = 0, t = 0, r = 0, b = 0;

  bool contains(double x, double y) const { return x >= l && x < r && y >= t && y < b; }
  bool overlaps(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};

struct Rgb {
  std::uint8_t r = 255, g = 255, b = 255;
};

}  // namespace eng
