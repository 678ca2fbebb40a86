/*
 * Finds placements and picture specs by linear search, and from them works out where a nay's
 * finger holes fall in its own picture. The lookups return nullptr when nothing matches; nayHoles
 * turns that into an exception.
 */
#include "layout.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace assetgen::layout {

const assets::Placement* placementOf(assets::Obj type) {
  int count = 0;
  const assets::Placement* p = assets::placements(&count);
  for (int i = 0; i < count; ++i) {
    if (p[i].type == type) return &p[i];
  }
  return nullptr;
}

const assets::PictureSpec* pictureSpec(const char* name) {
  int count = 0;
  const assets::PictureSpec* specs = assets::pictureSpecs(&count);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(specs[i].name, name) == 0) return &specs[i];
  }
  return nullptr;
}

NayHoles nayHoles(int nay) {
  using assets::Obj;
  const Obj nayType = assets::offset(Obj::O_nay_1, nay);
  const assets::Placement* n = placementOf(nayType);
  const char* picture = assets::objectInfo(nayType).picture;
  const assets::PictureSpec* spec = pictureSpec(picture);
  if (n == nullptr || spec == nullptr) {
    throw std::runtime_error(std::string("the layout does not place ") + picture);
  }
  NayHoles holes;
  holes.x = spec->originX;
  for (int column = 0; column < 6; ++column) {
    // Pads are numbered six to a nay, so nay 2, column 3 is the type 15 after O_click_a1.
    const assets::Placement* pad = placementOf(assets::offset(Obj::O_click_a1, nay * 6 + column));
    if (pad == nullptr)
      throw std::runtime_error("the layout misses a pad of nay " + std::to_string(nay + 1));
    if (column == 0) holes.tallPadYScale = pad->yscale;
    holes.x = pad->x - n->x + spec->originX;
    // From scene to picture coordinates: a pad at y 300 on a nay placed at 250 with its origin at
    // 40 gives a hole at 90.
    holes.y.push_back(pad->y - n->y + spec->originY);
  }
  return holes;
}

}  // namespace assetgen::layout
