// Per-pixel arithmetic of the renderer, on premultiplied RGBA8 pixels held in one 32-bit word
// (red in the low byte), two channels per multiply.
//
// The framebuffer is always opaque (every frame starts from an opaque background), so its
// straight and premultiplied colours are the same and source-over needs no division by the
// result's alpha.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace render::blend {

static_assert(std::endian::native == std::endian::little, "pixels are packed red-first");

inline constexpr std::uint32_t kLanes = 0x00FF00FF;  // red and blue; green and alpha after >> 8

inline std::uint32_t load(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(std::uint8_t* p, std::uint32_t v) {
  std::memcpy(p, &v, 4);
}
inline std::uint32_t alphaOf(std::uint32_t px) {
  return px >> 24;
}
inline std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

// x / 255, rounded, for x in 0..255*255.
inline std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Every channel times f / 255, rounded exactly as div255 (f in 0..255).
inline std::uint32_t scale(std::uint32_t px, std::uint32_t f) {
  std::uint32_t rb = (px & kLanes) * f + 0x00800080;
  std::uint32_t ga = ((px >> 8) & kLanes) * f + 0x00800080;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  ga = (ga + ((ga >> 8) & kLanes)) & ~kLanes;
  return rb | ga;
}

// a + (b - a) * f / 256 per channel, f in 0..256.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb = ((a & kLanes) * g + (b & kLanes) * f + 0x00800080) >> 8 & kLanes;
  const std::uint32_t ga =
      (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f + 0x00800080) & ~kLanes;
  return rb | ga;
}

// Source-over of a premultiplied pixel onto an opaque framebuffer pixel.
inline void over(std::uint8_t* d, std::uint32_t src) {
  const std::uint32_t a = alphaOf(src);
  if (a == 0) return;
  if (a == 255) {
    store(d, src);
    return;
  }
  store(d, src + scale(load(d), 255 - a));
}

// Opacity 0..1 as a factor 0..255.
inline std::uint32_t opacity255(double alpha) {
  if (!(alpha > 0)) return 0;  // also NaN
  if (alpha >= 1) return 255;
  return static_cast<std::uint32_t>(alpha * 255 + 0.5);
}

}  // namespace render::blend
