// Paints one frame of a picture, transformed, into the framebuffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/types.h"
#include "render/image.h"

namespace render {

// One frame: premultiplied RGBA rows, rowBytes apart (frames sit side by side in a strip).
struct Sprite {
  const std::uint8_t* pixels = nullptr;
  std::size_t rowBytes = 0;
  int width = 0;
  int height = 0;
  bool opaque = false;  // every texel has alpha 255: rows can be copied
  // Every texel outside this box is clear (all four bytes zero): what samples only those is
  // not painted. Empty: the frame is clear, and nothing is painted.
  PixelRect visible{0, 0, kEverywhere, kEverywhere};

  static constexpr int kEverywhere = 1 << 30;
};

// The frame's origin lands on (x, y); scale (negative mirrors) and rotation act about it.
struct Placement {
  double x = 0, y = 0;
  double originX = 0, originY = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;  // degrees, counter-clockwise as seen on screen
};

// The box around a `width` x `height` frame's corners once placed, turned by the angle whose
// cosine and sine are `cs` and `sn`, in framebuffer coordinates.
struct Extent {
  double minX, minY, maxX, maxY;
};
Extent placedExtent(double width, double height, const Placement& place, double cs, double sn);

struct Paint {
  std::uint32_t opacity = 255;  // 0..255, multiplied into the picture's alpha
  eng::Rgb tint;                // multiplies the colour; white leaves it as it is
};

// A framebuffer pixel is painted when its centre maps inside the frame. Pictures shown at
// unit scale on a quarter-turn are sampled nearest (exact pixels), others bilinearly. With
// `clip`, only the pixels inside it are touched, each exactly as an unclipped paint sets it.
void drawSprite(const Sprite& sprite, const Placement& place, const Paint& paint, Image& fb,
                const PixelRect* clip = nullptr);

}  // namespace render
