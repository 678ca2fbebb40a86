// Pictures come in sets drawn at 1x, 2x and 3x the scene's pixels (pictures/, pictures@2x/,
// pictures@3x/): the same frames, origins and boxes, only finer. A display takes the smallest
// set that is at least as fine as the device pixels the scene covers.
#pragma once

#include <string>

#include "engine/picture_info.h"
#include "render/image.h"

namespace render {

inline constexpr int kMaxDensity = 3;

// The set for a scene shown `devicePerScene` device pixels to a scene pixel: 1 up to 1x, 2 up
// to 2x, else 3 (finer than 3x still takes 3, the finest there is).
int pickDensity(double devicePerScene);

// "pictures", "pictures@2x", "pictures@3x".
std::string pictureSetDir(int density);

// Reads `dir`/<set>/<name>.png, a strip of info.frames frames of (width x height) * density.
// On a missing or wrongly sized file, false with a message naming it.
bool readPictureStrip(const std::string& dir, int density, const eng::PictureInfo& info,
                      Image* strip, std::string* error);

}  // namespace render
