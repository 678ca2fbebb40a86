/*
 * Paints the ring by the distance of each pixel centre from (cx, cy), visiting only rows and
 * columns the stroke can reach within the clip box.
 */
#include "render/draw_ring.h"

#include <algorithm>
#include <cmath>

#include "render/blend.h"

namespace render {
namespace {

// Clamps while the value is still a double, because casting one outside int's range is undefined;
// lo must not exceed hi.
int clampToInt(double v, int lo, int hi) {
  return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

}  // namespace

void drawRing(double cx, double cy, double radius, double thickness, eng::Rgb rgb, double alpha,
              Image& fb, const PixelRect* clip) {
  const std::uint32_t opacity = blend::opacity255(alpha);
  if (opacity == 0 || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) ||
      !std::isfinite(thickness) || thickness <= 0 || radius < 0) {
    return;
  }
  if (fb.rgba.size() !=
      static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height) * 4)
    return;
  const PixelRect box = fb.bounds(clip);
  if (box.empty()) return;
  const double outer = radius + thickness / 2;
  const double inner = std::max(0.0, radius - thickness / 2);
  // Coverage of a pixel whose centre lies at distance d: the part of a one-pixel-wide window
  // around d that falls inside [inner, outer].
  const auto coverage = [&](double d) {
    // With radius 10 and thickness 2 the stroke spans 9 to 11: d = 10 gives 1, d = 9 gives 0.5, d
    // = 11.2 gives 0.3.
    return std::clamp(outer + 0.5 - d, 0.0, 1.0) - std::clamp(inner + 0.5 - d, 0.0, 1.0);
  };
  const double reach = outer + 1;
  const int y0 = clampToInt(std::floor(cy - reach), box.y0, box.y1);
  const int y1 = clampToInt(std::ceil(cy + reach), box.y0, box.y1);
  const double hole = inner - 1.5;  // pixels nearer the centre than this are untouched
  for (int py = y0; py < y1; ++py) {
    const double dy = py + 0.5 - cy;
    // Rounding outward can admit a row just past reach, where the square root below would be of a
    // negative number.
    if (std::abs(dy) > reach) continue;
    const double halfWidth = std::sqrt(reach * reach - dy * dy);
    // -1 turns the jump off for rows that miss the hole, as |dx| is never below it.
    const double holeHalf = hole > std::abs(dy) ? std::sqrt(hole * hole - dy * dy) : -1;
    const int x0 = clampToInt(std::floor(cx - halfWidth), box.x0, box.x1);
    const int x1 = clampToInt(std::ceil(cx + halfWidth), box.x0, box.x1);
    for (int px = x0; px < x1; ++px) {
      const double dx = px + 0.5 - cx;
      if (std::abs(dx) < holeHalf) {  // jump over the empty middle
        // Lands one short because the loop's ++px follows; the px + 1 floor guarantees progress.
        px = clampToInt(std::ceil(cx + holeHalf - 0.5), px + 1, x1) - 1;
        continue;
      }
      const double c = coverage(std::sqrt(dx * dx + dy * dy));
      if (c <= 0) continue;
      const std::uint32_t a = blend::div255(static_cast<std::uint32_t>(c * 255 + 0.5) * opacity);
      blend::over(fb.pixel(px, py), blend::pack(blend::div255(rgb.r * a), blend::div255(rgb.g * a),
                                                blend::div255(rgb.b * a), a));
    }
  }
}

}  // namespace render
