// Loading the picture files: every picture of the table, sized as the table says.
#include "render/picture_bank.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "render/png.h"

namespace render {
namespace {

namespace fs = std::filesystem;

eng::PictureInfo info(const std::string& name, int w, int h, int frames) {
  eng::PictureInfo i;
  i.name = name;
  i.width = w;
  i.height = h;
  i.frames = frames;
  return i;
}

// Each test gets its own picture folder and a table of two rows, and SetUp and TearDown create and
// delete the folder around it. The process id in its name keeps test programs running at the same
// time apart.
class PictureBankTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nay_bank_" + std::to_string(::getpid()));
    fs::create_directories(dir / "pictures");
    // The order of these adds sets the ids the tests look up: S_one is 0 and S_strip is 1.
    table.add(info("S_one", 3, 2, 1));
    table.add(info("S_strip", 2, 2, 3));
  }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::string& name, const Image& img) {
    std::string error;
    // A failed ASSERT here returns from this helper only, so the test that called it carries on.
    ASSERT_TRUE(writePng((dir / "pictures" / (name + ".png")).string(), img, &error)) << error;
  }
  static Image solid(int w, int h, std::uint8_t r, std::uint8_t a) {
    Image img;
    img.assign(w, h, r, 0, 0, a);
    return img;
  }
  std::string path(const std::string& name) const {
    return (dir / "pictures" / (name + ".png")).string();
  }

  fs::path dir;
  eng::PictureTable table;
  PictureBank bank;
};

TEST_F(PictureBankTest, LoadsEveryPicturePremultiplied) {
  write("S_one", solid(3, 2, 200, 255));
  // A strip holds its frames side by side, so three frames 2 wide need a file 6 wide.
  write("S_strip", solid(6, 2, 200, 128));
  std::string error;
  ASSERT_TRUE(bank.load(dir.string(), table, &error)) << error;
  ASSERT_EQ(bank.count(), 2);
  const BankPicture* one = bank.find(0);
  const BankPicture* strip = bank.find(1);
  ASSERT_TRUE(one && strip);
  EXPECT_TRUE(one->opaque);
  EXPECT_FALSE(strip->opaque);
  EXPECT_EQ(strip->frames, 3);
  EXPECT_EQ(strip->frameWidth, 2);
  // The row step spans the whole strip, not one frame: 6 texels of 4 bytes.
  EXPECT_EQ(strip->rowBytes(), 6u * 4);
  EXPECT_EQ(strip->frame(2)[0], 100);  // 200 at alpha 128
  EXPECT_EQ(strip->frame(2)[3], 128);
  EXPECT_EQ(bank.find(2), nullptr);
  EXPECT_EQ(bank.find(eng::kNoPicture), nullptr);
}

// Opaque, clear and part-clear texels side by side in one strip: each premultiplied as its own
// alpha says (a clear texel's colour goes too), and the picture is not taken for opaque.
TEST_F(PictureBankTest, PremultipliesEachTexelByItsOwnAlpha) {
  Image strip;
  strip.assign(4, 1, 200, 90, 30, 255);
  const std::uint8_t alphas[4] = {255, 0, 128, 1};
  for (int i = 0; i < 4; ++i) strip.rgba[static_cast<std::size_t>(i) * 4 + 3] = alphas[i];
  std::string error;
  ASSERT_TRUE(bank.add(info("S_mixed", 4, 1, 1), std::move(strip), &error)) << error;
  const BankPicture* pic = bank.find(0);
  ASSERT_NE(pic, nullptr);
  EXPECT_FALSE(pic->opaque);
  const std::uint8_t* px = pic->frame(0);
  // Products are rounded to nearest: at alpha 128, 90 gives 45.2 and so 45; at alpha 1, 200 gives
  // 0.78 and so 1, while 90 gives 0.35 and so 0.
  const std::uint8_t want[16] = {200, 90, 30, 255, 0, 0, 0, 0, 100, 45, 15, 128, 1, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(px[i], want[i]) << "byte " << i;
}

TEST_F(PictureBankTest, NamesTheFileThatStopsIt) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* message;
  };
  // The first case damages nothing because the loop has already removed the strip. The second
  // writes a single 2x2 frame where the table asks for three.
  const Case cases[] = {
      {"missing", [] {}, "cannot open"},
      {"wrong size", [&] { write("S_strip", solid(2, 2, 1, 255)); },
       "expected 6x2 (3 frames of 2x2)"},
      {"not a png", [&] { std::ofstream(path("S_strip"), std::ios::binary) << "GIF89a"; },
       "not a PNG file"},
  };
  for (const Case& c : cases) {
    // Each case starts with no strip and a good S_one, so only S_strip can stop the load and
    // nothing is left over from the case before.
    fs::remove(path("S_strip"));
    write("S_one", solid(3, 2, 1, 255));
    c.damage();
    std::string error;
    EXPECT_FALSE(bank.load(dir.string(), table, &error)) << c.name;
    EXPECT_NE(error.find(path("S_strip")), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace render
