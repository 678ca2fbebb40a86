// Paints an anti-aliased circle outline.
#pragma once

#include "engine/types.h"
#include "render/image.h"

namespace render {

// The stroke is `thickness` wide and centred on the circle of `radius` about (cx, cy). With
// `clip`, only the pixels inside it are touched.
void drawRing(double cx, double cy, double radius, double thickness, eng::Rgb rgb, double alpha,
              Image& fb, const PixelRect* clip = nullptr);

}  // namespace render
