/*
 * Prepares a picture strip for upload: it is read, tested for opacity and, on request,
 * premultiplied in place, four bytes to a texel with alpha last.
 */
#include "platform/common/texels.h"

#include <cstddef>

#include "render/picture_sets.h"

namespace common {

std::uint8_t times(std::uint8_t c, std::uint8_t f) {
  // Adding 127 before the division rounds to nearest: 255 * 128 gives 128, and a factor of 255
  // leaves c unchanged.
  return static_cast<std::uint8_t>((c * f + 127) / 255);
}

void premultiply(render::Image& img) {
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    const std::uint8_t a = img.rgba[i + 3];
    // Alpha itself stays as it was; running this twice on an image would darken its translucent
    // texels.
    for (std::size_t k = 0; k < 3; ++k) img.rgba[i + k] = times(img.rgba[i + k], a);
  }
}

bool allOpaque(const render::Image& img) {
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) {
    if (img.rgba[i] != 255) return false;
  }
  return true;
}

bool readTexels(const std::string& dir, int density, const eng::PictureInfo& info,
                bool premultiplied, render::Image* strip, bool* opaque, std::string* error) {
  if (!render::readPictureStrip(dir, density, info, strip, error)) return false;
  *opaque = allOpaque(*strip);
  if (premultiplied) premultiply(*strip);
  return true;
}

}  // namespace common
