// Per-pixel arithmetic of the renderer. The framebuffer is always opaque (every frame starts
// from an opaque background), so its straight and premultiplied colours are the same and
// source-over needs no division by the result's alpha.
#pragma once

#include <cstdint>

namespace render::blend {

// x / 255, rounded, for x in 0..255*255.
inline std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Source-over of a premultiplied colour onto an opaque framebuffer pixel.
inline void over(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                 std::uint32_t a) {
  if (a == 0) return;
  if (a == 255) {
    d[0] = static_cast<std::uint8_t>(r);
    d[1] = static_cast<std::uint8_t>(g);
    d[2] = static_cast<std::uint8_t>(b);
    d[3] = 255;
    return;
  }
  const std::uint32_t keep = 255 - a;
  d[0] = static_cast<std::uint8_t>(r + div255(d[0] * keep));
  d[1] = static_cast<std::uint8_t>(g + div255(d[1] * keep));
  d[2] = static_cast<std::uint8_t>(b + div255(d[2] * keep));
  d[3] = static_cast<std::uint8_t>(a + div255(d[3] * keep));
}

// Opacity 0..1 as a factor 0..255.
inline std::uint32_t opacity255(double alpha) {
  if (!(alpha > 0)) return 0;  // also NaN
  if (alpha >= 1) return 255;
  return static_cast<std::uint32_t>(alpha * 255 + 0.5);
}

}  // namespace render::blend
