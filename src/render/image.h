// An RGBA8 picture in memory: straight alpha, row-major, 4 bytes per pixel. Also the framebuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// A rectangle of pixels, [x0, x1) x [y0, y1); empty when it holds none.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const {
    return empty() ? 0 : static_cast<long long>(x1 - x0) * static_cast<long long>(y1 - y0);
  }
  bool operator==(const PixelRect&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // Resizes to w x h and fills every pixel with one colour.
  void assign(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    width = w;
    height = h;
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = r;
      rgba[i + 1] = g;
      rgba[i + 2] = b;
      rgba[i + 3] = a;
    }
  }
  // Every pixel of the image, or the part of `clip` inside it.
  PixelRect bounds(const PixelRect* clip = nullptr) const {
    PixelRect r{0, 0, width, height};
    if (clip != nullptr) {
      r.x0 = clip->x0 > 0 ? clip->x0 : 0;
      r.y0 = clip->y0 > 0 ? clip->y0 : 0;
      r.x1 = clip->x1 < width ? clip->x1 : width;
      r.y1 = clip->y1 < height ? clip->y1 : height;
    }
    return r;
  }
  std::uint8_t* pixel(int x, int y) {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4;
  }
  const std::uint8_t* pixel(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4;
  }
};

}  // namespace render
