// Our encoder's files decode back to the same pixels, and compress what is compressible.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "render/png.h"

namespace render {
namespace {

// Sends pictures through encodePng and decodePng and expects the same bytes back. Seeded noise
// stands for data that cannot be compressed and a drawn pattern for screenshots, so the size of
// the file can be bounded in both cases. The remaining tests check that inconsistent images are
// refused and that the file functions put the path in their errors.
Image noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Image img;
  img.assign(w, h, 0, 0, 0, 0);
  for (auto& b : img.rgba) b = static_cast<std::uint8_t>(rng());
  return img;
}

// Flat areas, gradients, repeated shapes and transparency: what a screenshot looks like.
Image screenLike(int w, int h) {
  Image img;
  img.assign(w, h, 20, 24, 40, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.pixel(x, y);
      // Every third diagonal of 40-pixel squares gets a gradient: at (80, 40) the sum is 2 + 1, so
      // that square has one.
      if ((x / 40 + y / 40) % 3 == 0) {
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
      }
      // Five columns in every 97 get varying alpha; the product wraps, so x = 97 gives 291 - 256 =
      // 35.
      if (x % 97 < 5) p[3] = static_cast<std::uint8_t>(x * 3);
    }
  }
  return img;
}

Image roundTrip(const Image& in, std::size_t* fileSize = nullptr) {
  std::vector<std::uint8_t> file;
  std::string error;
  EXPECT_TRUE(encodePng(in, &file, &error)) << error;
  if (fileSize) *fileSize = file.size();
  Image out;
  EXPECT_TRUE(decodePng(file, &out, &error)) << error;
  return out;
}

TEST(PngRoundTrip, RandomImagesComeBackUnchanged) {
  // Sizes include a single pixel and very wide or tall shapes, where rows are few or short.
  const std::vector<std::pair<int, int>> sizes = {{1, 1},   {2, 3},   {17, 5},
                                                  {64, 64}, {300, 7}, {3, 200}};
  unsigned seed = 1;
  for (const auto& [w, h] : sizes) {
    const Image in = noise(w, h, seed++);
    const Image out = roundTrip(in);
    EXPECT_EQ(out.width, w);
    EXPECT_EQ(out.height, h);
    EXPECT_EQ(out.rgba, in.rgba) << w << "x" << h;
  }
}

TEST(PngRoundTrip, NoiseStaysNearItsRawSize) {
  // Incompressible data goes out in stored blocks rather than growing under fixed codes.
  const Image in = noise(256, 256, 99);
  std::size_t size = 0;
  EXPECT_EQ(roundTrip(in, &size).rgba, in.rgba);
  // Allows 2% over the raw 262144 bytes for filter bytes, block headers and chunks.
  EXPECT_LT(size, in.rgba.size() + in.rgba.size() / 50);
}

TEST(PngRoundTrip, ScreenshotsAreSmall) {
  const Image in = screenLike(614, 1000);
  std::size_t size = 0;
  EXPECT_EQ(roundTrip(in, &size).rgba, in.rgba);
  // The raw pixels take 2456000 bytes, so the file must stay below 245600.
  EXPECT_LT(size, in.rgba.size() / 10);
}

TEST(PngRoundTrip, RefusesImagesThatDoNotAddUp) {
  std::vector<std::uint8_t> file;
  std::string error;
  Image empty;
  EXPECT_FALSE(encodePng(empty, &file, &error));
  EXPECT_FALSE(error.empty());
  Image shortBuffer = noise(4, 4, 1);
  // A 4x4 image needs 64 bytes and now has 63.
  shortBuffer.rgba.pop_back();
  // Without this, the first refusal's text would satisfy the second check.
  error.clear();
  EXPECT_FALSE(encodePng(shortBuffer, &file, &error));
  EXPECT_FALSE(error.empty());
}

TEST(PngFiles, WriteThenReadAndNameTheFileOnError) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("nay_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  const Image in = screenLike(40, 30);
  std::string error;
  ASSERT_TRUE(writePng(path, in, &error)) << error;
  Image out;
  ASSERT_TRUE(readPng(path, &out, &error)) << error;
  EXPECT_EQ(out.rgba, in.rgba);

  const std::string missing = (dir / "missing.png").string();
  EXPECT_FALSE(readPng(missing, &out, &error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  // The parent directories do not exist, so the file cannot be opened.
  EXPECT_FALSE(writePng((dir / "no" / "such" / "dir.png").string(), in, &error));
  EXPECT_NE(error.find("dir.png"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace render
