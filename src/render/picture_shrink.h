// The software renderer's pictures where only a finer set is at hand (a page fetches the one set
// its screen needs): each strip brought down to the scene's pixels.
#pragma once

#include <string>

#include "engine/picture_info.h"
#include "render/image.h"
#include "render/picture_bank.h"

namespace render {

// Each density x density block of `strip` (straight alpha) as one pixel: the mean alpha, and
// the colour averaged by alpha, so that clear pixels do not darken an edge. A strip whose sides
// are not multiples of density loses the last partial block.
Image shrinkStrip(const Image& strip, int density);

// Fills an empty `bank` from `dir`'s set of `density` (render/picture_sets.h), every strip
// shrunk to 1x; density 1 reads pictures/ as it is. On a missing or bad file, false with a
// message naming it.
bool loadBankFromSet(PictureBank* bank, const std::string& dir, const eng::PictureTable& table,
                     int density, std::string* error);

}  // namespace render
