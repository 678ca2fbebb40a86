/*
 * Fills a bank at scene size from a finer picture set, by averaging square blocks of pixels. Each
 * strip is read and size-checked at its own density, shrunk, then handed to the bank, which checks
 * it again at 1x and premultiplies it.
 */
#include "render/picture_shrink.h"

#include "render/picture_sets.h"

namespace render {

Image shrinkStrip(const Image& strip, int density) {
  if (density <= 1) return strip;
  Image out;
  out.assign(strip.width / density, strip.height / density, 0, 0, 0, 0);
  const unsigned n = static_cast<unsigned>(density * density);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      unsigned alpha = 0, colour[3] = {0, 0, 0};
      for (int dy = 0; dy < density; ++dy) {
        for (int dx = 0; dx < density; ++dx) {
          const std::uint8_t* p = strip.pixel(x * density + dx, y * density + dy);
          alpha += p[3];
          // Weighting by alpha keeps clear pixels out of the colour. At density 2, one opaque
          // pixel of 200 beside three clear ones sums to 51000 with alpha 255, giving colour 200
          // and alpha (255 + 2) / 4 = 64.
          for (int k = 0; k < 3; ++k) colour[k] += p[k] * p[3];
        }
      }
      std::uint8_t* o = out.pixel(x, y);
      o[3] = static_cast<std::uint8_t>((alpha + n / 2) / n);
      for (int k = 0; k < 3; ++k) {
        o[k] = static_cast<std::uint8_t>(alpha == 0 ? 0 : (colour[k] + alpha / 2) / alpha);
      }
    }
  }
  return out;
}

bool loadBankFromSet(PictureBank* bank, const std::string& dir, const eng::PictureTable& table,
                     int density, std::string* error) {
  if (density <= 1) return bank->load(dir, table, error);
  for (eng::PictureId id = 0; id < table.size(); ++id) {
    const eng::PictureInfo& info = table.get(id);
    Image strip;
    // Strips are added in table order because the bank numbers them by position.
    if (!readPictureStrip(dir, density, info, &strip, error) ||
        !bank->add(info, shrinkStrip(strip, density), error)) {
      return false;
    }
  }
  return true;
}

}  // namespace render
