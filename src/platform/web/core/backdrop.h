// The colours the page paints beside the letterboxed scene: those of the background picture's
// top and bottom rows, so that the bars above and below the scene continue it rather than
// frame it in black.
#pragma once

#include <cstddef>
#include <cstdint>

namespace web {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Backdrop {
  Rgb top, bottom;
};

// `pixels`: premultiplied RGBA8, `rowBytes` apart. Each edge row's colour is its pixels'
// average as they would show over black, brought back to full opacity; a row with nothing in
// it, or a picture with no area, is black.
Backdrop backdropOf(const std::uint8_t* pixels, int width, int height, std::size_t rowBytes);

}  // namespace web
