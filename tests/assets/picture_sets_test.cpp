// The finer picture sets: every catalogue picture is in pictures@2x/ and pictures@3x/ at that
// many pixels per scene pixel, and shows the same art as the 1x set (each block of density x
// density pixels averages to about the 1x pixel), so no painter ignores the scale.
#include "render/picture_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "asset_files.h"
#include "assets/catalog.h"
#include "shell/game.h"

namespace {

// Premultiplied channel k of pixel (x, y).
double premultiplied(const render::Image& img, int x, int y, int k) {
  const std::uint8_t* p = img.pixel(x, y);
  return k == 3 ? p[3] : p[k] * p[3] / 255.0;
}

// The mean of channel k over the n x n block at (x, y), clipped to the image.
double blockMean(const render::Image& img, int x, int y, int n, int k) {
  double sum = 0;
  int count = 0;
  for (int j = y; j < std::min(y + n, img.height); ++j) {
    for (int i = x; i < std::min(x + n, img.width); ++i, ++count)
      sum += premultiplied(img, i, j, k);
  }
  return count > 0 ? sum / count : 0;
}

// Mean absolute difference per channel between `coarse` and `fine`, both averaged over blocks
// of two 1x pixels square: glyphs that the 1x set's hinting moves by a pixel still agree.
double shrunkDifference(const render::Image& coarse, const render::Image& fine, int d) {
  constexpr int kBlock = 2;
  double sum = 0;
  int blocks = 0;
  for (int y = 0; y < coarse.height; y += kBlock) {
    for (int x = 0; x < coarse.width; x += kBlock, ++blocks) {
      for (int k = 0; k < 4; ++k) {
        sum += std::abs(blockMean(fine, x * d, y * d, kBlock * d, k) -
                        blockMean(coarse, x, y, kBlock, k));
      }
    }
  }
  return sum / (4.0 * blocks);
}

TEST(PictureSets, EveryPictureIsInEachSetAtItsDensityAndShowsTheSameArt) {
  const eng::PictureTable& table = game::pictureTable();
  double worst = 0;
  std::string worstName;
  for (eng::PictureId id = 0; id < table.size(); ++id) {
    const eng::PictureInfo& info = table.get(id);
    SCOPED_TRACE(info.name);
    std::string error;
    render::Image one;
    ASSERT_TRUE(render::readPictureStrip(asset_test::kAssetDir, 1, info, &one, &error)) << error;
    for (int d = 2; d <= render::kMaxDensity; ++d) {
      render::Image fine;
      ASSERT_TRUE(render::readPictureStrip(asset_test::kAssetDir, d, info, &fine, &error)) << error;
      const double diff = shrunkDifference(one, fine, d);
      if (diff > worst) {
        worst = diff;
        worstName = info.name + " @" + std::to_string(d) + "x";
      }
      // Most pictures agree within 7; small text within 13, as the 1x set's hinting makes its
      // stems bolder. Art drawn at the wrong scale or place is far above this.
      EXPECT_LT(diff, 16.0) << "@" << d << "x";
    }
  }
  std::printf("largest difference: %.2f (%s)\n", worst, worstName.c_str());
}

// The measure above tells art drawn at 1x size into a finer strip (a painter that ignored the
// scale) from the real thing, even for the small digits.
TEST(PictureSets, ArtLeftAt1xSizeInAFinerStripIsFarOff) {
  const eng::PictureTable& table = game::pictureTable();
  const eng::PictureInfo& info = table.get(table.find(assets::kFontPicture));
  std::string error;
  render::Image one;
  ASSERT_TRUE(render::readPictureStrip(asset_test::kAssetDir, 1, info, &one, &error)) << error;
  render::Image unscaled;
  unscaled.assign(one.width * 2, one.height * 2, 0, 0, 0, 0);
  for (int y = 0; y < one.height; ++y) {
    for (int x = 0; x < one.width; ++x) std::memcpy(unscaled.pixel(x, y), one.pixel(x, y), 4);
  }
  EXPECT_GT(shrunkDifference(one, unscaled, 2), 16.0);
}

TEST(PictureSets, TheSmallestSetAtLeastAsFineAsTheScreen) {
  const struct {
    double devicePerScene;
    int density;
  } cases[] = {
      {0.5, 1}, {1.0, 1}, {1.002, 1}, {1.01, 2}, {390 * 3 / 614.0, 2},  // a 390 px phone at 3x
      {2.0, 2}, {2.2, 3}, {3.0, 3},   {4.5, 3},  {NAN, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render::pickDensity(c.devicePerScene), c.density) << c.devicePerScene;
  }
  EXPECT_EQ(render::pictureSetDir(1), "pictures");
  EXPECT_EQ(render::pictureSetDir(3), "pictures@3x");
}

TEST(PictureSets, AWronglySizedStripIsRefusedWithItsPath) {
  eng::PictureInfo info = game::pictureTable().get(0);
  info.width += 1;
  render::Image img;
  std::string error;
  EXPECT_FALSE(render::readPictureStrip(asset_test::kAssetDir, 2, info, &img, &error));
  EXPECT_NE(error.find("pictures@2x/" + info.name + ".png"), std::string::npos) << error;
  EXPECT_NE(error.find("expected"), std::string::npos) << error;
}

}  // namespace
