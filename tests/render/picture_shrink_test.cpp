// A finer set brought down to the scene's pixels for the software renderer.
#include "render/picture_shrink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "render/png.h"

namespace render {
namespace {

namespace fs = std::filesystem;

TEST(PictureShrink, AveragesBlocksWithoutDarkeningEdges) {
  // 4 x 2 at 2x: the left block is half opaque red and half clear (its colour stays red, at
  // half alpha), the right one mixes two opaque greys.
  Image strip;
  strip.assign(4, 2, 0, 0, 0, 0);
  for (int y = 0; y < 2; ++y) {
    std::uint8_t* red = strip.pixel(0, y);
    red[0] = 200;
    red[3] = 255;
    std::uint8_t* light = strip.pixel(2, y);
    std::uint8_t* dark = strip.pixel(3, y);
    light[0] = light[1] = light[2] = 200;
    dark[0] = dark[1] = dark[2] = 100;
    light[3] = dark[3] = 255;
  }
  const Image out = shrinkStrip(strip, 2);
  ASSERT_EQ(out.width, 2);
  ASSERT_EQ(out.height, 1);
  const std::uint8_t* edge = out.pixel(0, 0);
  EXPECT_EQ(edge[0], 200);
  EXPECT_EQ(edge[3], 128);
  const std::uint8_t* grey = out.pixel(1, 0);
  EXPECT_EQ(grey[0], 150);
  EXPECT_EQ(grey[3], 255);
}

TEST(PictureShrink, FillsTheBankFromAFinerSetOnly) {
  const fs::path dir = fs::temp_directory_path() / ("nay_shrink_" + std::to_string(::getpid()));
  fs::create_directories(dir / "pictures@3x");
  eng::PictureTable table;
  eng::PictureInfo info;
  info.name = "S_two";
  info.width = 2;
  info.height = 1;
  info.frames = 2;
  table.add(info);
  Image strip;
  strip.assign(12, 3, 90, 60, 30, 255);
  std::string error;
  ASSERT_TRUE(writePng((dir / "pictures@3x" / "S_two.png").string(), strip, &error)) << error;

  PictureBank bank;
  ASSERT_TRUE(loadBankFromSet(&bank, dir.string(), table, 3, &error)) << error;
  ASSERT_EQ(bank.count(), 1);
  EXPECT_EQ(bank.find(0)->frameWidth, 2);
  EXPECT_EQ(bank.find(0)->frames, 2);
  EXPECT_EQ(bank.find(0)->frame(1)[0], 90);
  EXPECT_TRUE(bank.find(0)->opaque);

  // No 2x set: the message names the file.
  PictureBank none;
  EXPECT_FALSE(loadBankFromSet(&none, dir.string(), table, 2, &error));
  EXPECT_NE(error.find("pictures@2x/S_two.png"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace render
