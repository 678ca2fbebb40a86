/*
 * Keeps the live rings and paints each one from its age alone. A ring enters at age 0 and is
 * dropped once its age reaches kRingFrames; since the frame loop draws before it advances, ages 0
 * to 23 are the ones painted.
 */
#include "engine/effects.h"

#include <algorithm>
#include <string>

#include "engine/canvas.h"
#include "engine/trace.h"

namespace eng {

void Effects::ring(double x, double y, int size, Rgb rgb) {
  rings_.push_back({x, y, size, rgb, 0});
  if (!trace_.on()) return;
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "[" + string.
  std::string colour = "[";
  colour += std::to_string(rgb.r) + ',' + std::to_string(rgb.g) + ',' + std::to_string(rgb.b);
  colour += ']';
  trace_.event("ring").num("x", x).num("y", y).raw("rgb", colour).num("size", size);
}

void Effects::draw(Canvas& canvas) const {
  for (const Ring& r : rings_) {
    // Size 1 at age 12 gives t = 0.5: radius 6 + 56 * 0.5 = 34, thickness 3 + 2 * 0.5 = 4, opacity
    // 0.5.
    const double t = static_cast<double>(r.age) / kRingFrames;  // 0 .. 1
    const double reach = 24.0 + 32.0 * r.size;                   // final radius
    canvas.ring(r.x, r.y, 6.0 + reach * t, 3.0 + 2.0 * r.size * (1.0 - t), r.rgb, 1.0 - t);
  }
}

void Effects::advance() {
  for (Ring& r : rings_) ++r.age;
  rings_.erase(std::remove_if(rings_.begin(), rings_.end(),
                              [](const Ring& r) { return r.age >= kRingFrames; }),
               rings_.end());
}

}  // namespace eng
