/*
 * Fits the scene into a target by the smaller of the two side ratios, then turns that box into
 * whole pixels for drawing.
 */
#include "platform/common/letterbox.h"

#include <algorithm>
#include <cmath>

namespace common {

Letterbox Letterbox::fit(double sceneW, double sceneH, double targetW, double targetH) {
  Letterbox box;
  if (sceneW <= 0 || sceneH <= 0 || targetW <= 0 || targetH <= 0) {
    box.w = std::max(sceneW, 0.0);
    box.h = std::max(sceneH, 0.0);
    return box;
  }
  // A 320 x 480 scene in a 640 x 720 target takes min(2, 1.5) = 1.5, so it is 480 wide with bars
  // of 80.
  box.scale = std::min(targetW / sceneW, targetH / sceneH);
  box.w = sceneW * box.scale;
  box.h = sceneH * box.scale;
  box.x = (targetW - box.w) / 2;
  box.y = (targetH - box.h) / 2;
  return box;
}

PixelRect Letterbox::pixels() const {
  // The size is the difference of rounded edges: x 10.4 and w 20.3 give 10 to 31, so 21 wide, not
  // 20.
  const double left = std::round(x);
  const double top = std::round(y);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::round(x + w) - left),
          static_cast<int>(std::round(y + h) - top)};
}

}  // namespace common
