// Positions the pictures must agree with, read from the scene layout rather than restated.
#pragma once

#include <vector>

#include "assets/catalog.h"

namespace assetgen::layout {

// The placement of the first instance of `type`, or nullptr if the layout places none.
const assets::Placement* placementOf(assets::Obj type);

// The picture spec named `name`, or nullptr.
const assets::PictureSpec* pictureSpec(const char* name);

struct NayHoles {
  double x = 0;                // the holes' centre line in the nay picture
  std::vector<double> y;       // hole centres in the nay picture, column 1 first
  double tallPadYScale = 1.0;  // how far the column-1 pad is stretched
};

// Where nay `nay` (0..3) must show its holes: under its row's pads.
NayHoles nayHoles(int nay);

}  // namespace assetgen::layout
