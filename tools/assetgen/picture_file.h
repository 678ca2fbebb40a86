// Paints a picture strip (frames side by side) and writes it as PNG.
#pragma once

#include <string>

#include "recipes.h"

namespace assetgen {

struct StripSize {
  int frameWidth = 0;
  int frameHeight = 0;
  int frames = 1;
};

// Returns false with a message naming `path` when the size is unusable or cairo fails. At
// `density` 2 or 3 the strip holds that many pixels per frame unit each way: the painter draws
// in frame units as ever, and the vector art comes out finer.
bool writePicture(const StripSize& size, const Painter& paint, const std::string& path,
                  std::string* error, int density = 1);

}  // namespace assetgen
