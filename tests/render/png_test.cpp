// The PNG interface: what it writes reads back to the same pixels (and screenshots come out
// small); a damaged, cut or hostile file is refused with a message and leaves the picture alone;
// the file functions name the file in every message.
#include "render/png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace render {
namespace {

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
      if ((x / 40 + y / 40) % 3 == 0) {
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
      }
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

TEST(PngRoundTrip, ScreenshotsAreSmall) {
  const Image in = screenLike(614, 1000);
  std::size_t size = 0;
  EXPECT_EQ(roundTrip(in, &size).rgba, in.rgba);
  EXPECT_LT(size, in.rgba.size() / 10);
}

TEST(PngRoundTrip, RefusesImagesThatDoNotAddUp) {
  std::vector<std::uint8_t> file;
  std::string error;
  Image empty;
  EXPECT_FALSE(encodePng(empty, &file, &error));
  EXPECT_FALSE(error.empty());
  Image shortBuffer = noise(4, 4, 1);
  shortBuffer.rgba.pop_back();
  error.clear();
  EXPECT_FALSE(encodePng(shortBuffer, &file, &error));
  EXPECT_FALSE(error.empty());
}

std::vector<std::uint8_t> encoded(const Image& in) {
  std::vector<std::uint8_t> file;
  std::string error;
  EXPECT_TRUE(encodePng(in, &file, &error)) << error;
  return file;
}

// Writes a big-endian 32-bit number at `at` (IHDR's width is at 16, its height at 20).
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A refused file: false, a message, and the picture as it was.
void expectRefused(const std::vector<std::uint8_t>& file, const std::string& what,
                   const std::string& message = "") {
  Image image;
  image.assign(2, 1, 1, 2, 3, 4);
  const Image before = image;
  std::string error;
  EXPECT_FALSE(decodePng(file, &image, &error)) << what;
  EXPECT_FALSE(error.empty()) << what;
  EXPECT_NE(error.find(message), std::string::npos) << what << ": " << error;
  EXPECT_EQ(image.width, before.width) << what;
  EXPECT_EQ(image.rgba, before.rgba) << what;
}

TEST(PngRefusal, DamagedAndHostileFiles) {
  const std::vector<std::uint8_t> good = encoded(noise(9, 7, 5));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "not a PNG"});
  cases.push_back({"signature only", {good.begin(), good.begin() + 8}, "damaged"});
  auto gif = good;
  std::copy_n("GIF89a", 6, gif.begin());
  cases.push_back({"another format", gif, "not a PNG"});
  auto noHeader = good;
  noHeader[12] = 'X';  // IHDR's name
  cases.push_back({"no header chunk", noHeader, "damaged"});
  auto wide = good;
  put32(wide, 16, kMaxPngSide + 1);
  cases.push_back({"wider than the limit", wide, ""});
  auto many = good;
  put32(many, 16, kMaxPngSide);
  put32(many, 20, static_cast<std::uint32_t>(kMaxPngPixels / kMaxPngSide + 1));
  cases.push_back({"more pixels than the limit", many, "at most"});
  auto zero = good;
  put32(zero, 20, 0);
  cases.push_back({"no rows", zero, ""});
  // A chunk that claims far more bytes than the file holds is refused before any room is made.
  auto claims = good;
  put32(claims, 33, 0x7FFFFFF0);  // the length of the chunk after IHDR
  cases.push_back({"a chunk longer than the file", claims, "runs past its end"});
  auto bigger = good;
  put32(bigger, 20, 70);  // ten times the rows its data holds
  cases.push_back({"more rows than data", bigger, "damaged"});
  for (const Case& c : cases) expectRefused(c.file, c.name, c.message);
}

TEST(PngRefusal, EveryCutIsRefused) {
  const std::vector<std::uint8_t> good = encoded(screenLike(30, 20));
  for (std::size_t n = 0; n < good.size(); ++n)
    expectRefused({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)},
                  "cut to " + std::to_string(n) + " of " + std::to_string(good.size()));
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
  EXPECT_FALSE(writePng((dir / "no" / "such" / "dir.png").string(), in, &error));
  EXPECT_NE(error.find("dir.png"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace render
