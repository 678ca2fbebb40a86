// Every picture's pixels, decoded once at start and kept premultiplied for fast blending.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/picture_info.h"
#include "engine/types.h"
#include "render/image.h"

namespace render {

// One picture's frames side by side in one strip, premultiplied RGBA8.
struct BankPicture {
  int frameWidth = 0;
  int frameHeight = 0;
  int frames = 1;
  bool opaque = false;  // every pixel has alpha 255
  std::vector<std::uint8_t> premultiplied;
  // Per frame, the box of its texels that are not clear (empty for a clear frame, such as a
  // pad at rest): the renderer paints nothing outside it.
  std::vector<PixelRect> visible;

  std::size_t rowBytes() const {
    return static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frames) * 4;
  }
  const std::uint8_t* frame(int f) const {
    return premultiplied.data() +
           static_cast<std::size_t>(f) * static_cast<std::size_t>(frameWidth) * 4;
  }
};

class PictureBank {
 public:
  // Reads dir/pictures/<name>.png for every picture of the table, in order. Stops at the first
  // missing, unreadable or wrongly sized file with an error naming it.
  bool load(const std::string& dir, const eng::PictureTable& table, std::string* error);

  // Adds the next picture (its id is count() before the call) from a strip of its frames,
  // whose pixels become the bank's (premultiplied where they lie, so that a page's start does
  // not copy every picture twice).
  bool add(const eng::PictureInfo& info, Image strip, std::string* error);

  int count() const { return static_cast<int>(pictures_.size()); }
  const BankPicture* find(eng::PictureId id) const {
    return id >= 0 && id < count() ? &pictures_[static_cast<std::size_t>(id)] : nullptr;
  }

 private:
  std::vector<BankPicture> pictures_;
};

}  // namespace render
