/*
 * Chooses a picture set by display scale, names its directory and reads strips from it. The
 * density from pickDensity feeds both the directory name and the expected strip size, so a file
 * from the wrong set is refused by its dimensions.
 */
#include "render/picture_sets.h"

#include <cmath>

#include "render/png.h"

namespace render {

int pickDensity(double devicePerScene) {
  // A hair of slack, so that a window a pixel off an exact multiple keeps the smaller set.
  constexpr double kSlack = 1.0 / 256;
  // With the slack of about 0.004, 1.003 still gives 1 and 2.003 gives 2, while 2.01 goes on to 3.
  if (!(devicePerScene > 1 + kSlack)) return 1;  // also NaN
  for (int d = 2; d < kMaxDensity; ++d) {
    if (devicePerScene <= d + kSlack) return d;
  }
  return kMaxDensity;
}

std::string pictureSetDir(int density) {
  return density <= 1 ? std::string("pictures") : "pictures@" + std::to_string(density) + "x";
}

bool readPictureStrip(const std::string& dir, int density, const eng::PictureInfo& info,
                      Image* strip, std::string* error) {
  const std::string path = dir + "/" + pictureSetDir(density) + "/" + info.name + ".png";
  Image img;
  if (!readPng(path, &img, error)) return false;
  // Widened before multiplying, so the product is not computed in int. A 20-pixel-wide picture of
  // 3 frames at density 2 must be 120 wide. *strip is assigned only once both sides match.
  const long long wantW = static_cast<long long>(info.width) * info.frames * density;
  const long long wantH = static_cast<long long>(info.height) * density;
  if (img.width != wantW || img.height != wantH) {
    if (error) {
      *error = path + " is " + std::to_string(img.width) + "x" + std::to_string(img.height) +
               ", expected " + std::to_string(wantW) + "x" + std::to_string(wantH);
    }
    return false;
  }
  *strip = std::move(img);
  return true;
}

}  // namespace render
