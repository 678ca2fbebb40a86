/*
 * Averages a picture's first and last pixel rows into two opaque colours, black when there is
 * nothing to average.
 */
#include "platform/web/core/backdrop.h"

#include <cmath>

namespace web {
namespace {

Rgb rowColour(const std::uint8_t* row, int width) {
  double sum[4] = {0, 0, 0, 0};
  for (int x = 0; x < width; ++x) {
    for (int k = 0; k < 4; ++k) sum[k] += row[x * 4 + k];
  }
  if (sum[3] <= 0) return Rgb{};
  const auto channel = [&](int k) {
    // Dividing by the alpha sum undoes the premultiplying: red 100 at alpha 200 beside an empty
    // pixel gives 127.5, rounded to 128.
    return static_cast<int>(std::lround(sum[k] * 255.0 / sum[3]));
  };
  return {channel(0), channel(1), channel(2)};
}

}  // namespace

Backdrop backdropOf(const std::uint8_t* pixels, int width, int height, std::size_t rowBytes) {
  if (pixels == nullptr || width <= 0 || height <= 0) return Backdrop{};
  const std::uint8_t* last = pixels + static_cast<std::size_t>(height - 1) * rowBytes;
  return {rowColour(pixels, width), rowColour(last, width)};
}

}  // namespace web
