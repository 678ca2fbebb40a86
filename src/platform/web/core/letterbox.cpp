/*
 * Scales by the tighter axis and halves the rest: 614 x 1000 on 1228 x 1000 gives scale 1, x 307,
 * y 0.
 */
#include "platform/web/core/letterbox.h"

#include <algorithm>

namespace web {

Letterbox Letterbox::fit(double sceneW, double sceneH, double elementW, double elementH) {
  if (sceneW <= 0 || sceneH <= 0 || elementW <= 0 || elementH <= 0) return Letterbox{};
  Letterbox box;
  box.scale = std::min(elementW / sceneW, elementH / sceneH);
  box.x = (elementW - sceneW * box.scale) / 2;
  box.y = (elementH - sceneH * box.scale) / 2;
  return box;
}

}  // namespace web
