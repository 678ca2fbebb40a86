// The generated pictures: every catalogue picture exists as a strip of its frames, and the
// pictures whose content the game relies on show what they must.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "asset_files.h"
#include "assets/catalog.h"
#include "render/png.h"

namespace {

using asset_test::picturePath;

const assets::PictureSpec& specOf(const char* name) {
  int count = 0;
  const assets::PictureSpec* specs = assets::pictureSpecs(&count);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(specs[i].name, name) == 0) return specs[i];
  }
  throw std::runtime_error(std::string("no picture ") + name);
}

const assets::Placement& placementOf(assets::Obj type) {
  int count = 0;
  const assets::Placement* p = assets::placements(&count);
  for (int i = 0; i < count; ++i) {
    if (p[i].type == type) return p[i];
  }
  throw std::runtime_error("not placed");
}

TEST(GeneratedPictures, EveryCataloguePictureIsAStripOfItsFrames) {
  int count = 0;
  const assets::PictureSpec* specs = assets::pictureSpecs(&count);
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) {
    const assets::PictureSpec& s = specs[i];
    SCOPED_TRACE(s.name);
    const auto size = asset_test::pngSize(asset_test::readBytes(picturePath(s.name)));
    ASSERT_TRUE(size.has_value()) << "missing or not a PNG: " << picturePath(s.name);
    EXPECT_EQ(size->width, static_cast<std::uint32_t>(s.width * s.frames));
    EXPECT_EQ(size->height, static_cast<std::uint32_t>(s.height));
  }
}

struct IconCase {
  const char* file;
  int size;
  bool maskable;
};
// The window's icon, the sizes a phone's home screen and install prompt ask for, and the
// maskable one; the page's manifest names them.
constexpr IconCase kIcons[] = {{"icon.png", 256, false},
                               {"icon-192.png", 192, false},
                               {"icon-512.png", 512, false},
                               {"icon-maskable-512.png", 512, true}};

TEST(GeneratedPictures, AppIconsComeInEverySizeThePagesAndTheWindowNeed) {
  for (const IconCase& c : kIcons) {
    SCOPED_TRACE(c.file);
    render::Image icon;
    std::string error;
    ASSERT_TRUE(render::readPng(asset_test::kAssetDir + "/" + c.file, &icon, &error)) << error;
    EXPECT_EQ(icon.width, c.size);
    EXPECT_EQ(icon.height, c.size);
    // A plain icon has its own rounded corners; a maskable one runs to the edges, since the
    // launcher cuts the shape.
    EXPECT_EQ(icon.pixel(0, 0)[3], c.maskable ? 255 : 0);
  }
}

// A launcher may cut the maskable icon down to the circle of 80 % of its side: outside that
// circle there is only the background, a vertical gradient (one colour along each row), and
// inside it the art.
TEST(GeneratedPictures, TheMaskableIconKeepsItsArtInsideTheSafeCircle) {
  render::Image icon;
  std::string error;
  ASSERT_TRUE(render::readPng(asset_test::kAssetDir + "/icon-maskable-512.png", &icon, &error))
      << error;
  const double c = icon.width / 2.0, safe = 0.4 * icon.width;
  int artPixels = 0, strayPixels = 0;
  for (int y = 0; y < icon.height; ++y) {
    const std::uint8_t* edge = icon.pixel(0, y);
    for (int x = 0; x < icon.width; ++x) {
      const std::uint8_t* p = icon.pixel(x, y);
      int diff = std::abs(p[3] - 255);
      for (int k = 0; k < 3; ++k) diff = std::max(diff, std::abs(p[k] - edge[k]));
      const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
      if (r > safe && diff > 2) ++strayPixels;
      if (r <= safe && diff > 40) ++artPixels;
    }
  }
  EXPECT_EQ(strayPixels, 0);
  EXPECT_GT(artPixels, icon.width * icon.width / 50);  // the nay and its name are there
}

// A decoded picture strip, read through the game's own decoder (which must accept it).
class Strip {
 public:
  explicit Strip(const char* name) : spec_(specOf(name)) {
    std::string error;
    ok_ = render::readPng(picturePath(name), &image_, &error);
    error_ = error;
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const std::uint8_t* at(int frame, int x, int y) const {
    return image_.pixel(frame * spec_.width + x, y);
  }
  int opaquePixels(int frame, int minAlpha = 1) const {
    int n = 0;
    forEach(frame, [&](const std::uint8_t* p) { n += p[3] >= minAlpha ? 1 : 0; });
    return n;
  }
  // As text, to be kept in a set: GCC 12 at -O3 warns falsely (-Wstringop-overread) on the
  // memcmp that ordering byte vectors inlines.
  std::string frameBytes(int frame) const {
    std::string v;
    forEach(frame, [&](const std::uint8_t* p) { v.append(reinterpret_cast<const char*>(p), 4); });
    return v;
  }
  const assets::PictureSpec& spec() const { return spec_; }

 private:
  template <typename F>
  void forEach(int frame, F f) const {
    for (int y = 0; y < spec_.height; ++y) {
      for (int x = 0; x < spec_.width; ++x) f(at(frame, x, y));
    }
  }

  const assets::PictureSpec& spec_;
  render::Image image_;
  bool ok_ = false;
  std::string error_;
};

int luma(const std::uint8_t* p) {
  return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

TEST(GeneratedPictures, TheGameDecodesEveryPicture) {
  int count = 0;
  const assets::PictureSpec* specs = assets::pictureSpecs(&count);
  for (int i = 0; i < count; ++i) {
    const Strip strip(specs[i].name);
    EXPECT_TRUE(strip.ok()) << strip.error();
  }
}

// The frames the game shows by number: each picture has them, and frames that stand for
// different states look different (frame 1 of a shout button is its lit face, frames 1 and up of
// the record button are its animation, S_1234 counts 1 to 4).
struct NamedFrames {
  const char* picture;
  int frames;                               // at least this many
  std::vector<std::pair<int, int>> differ;  // pairs of frames that must not look alike
};

std::vector<NamedFrames> namedFrames() {
  std::vector<NamedFrames> cases{
      {"S_record", 2, {{0, 1}}},
      {"S_record_green", 2, {{0, 1}}},
      {"S_play_record", 2, {{0, 1}}},
      {"S_1234", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
      {"S_music_note", 2, {{0, 1}}},
      {"S_pad", 2, {{0, 1}}},
      {"S_pad1", 2, {{0, 1}}},
      {"S_bar_up", 2, {{0, 1}}},
      {"S_numbers_white", 15, {{0, 1}, {1, 14}}},
      {"S_numbers_green", 15, {{0, 1}, {1, 14}}},
  };
  for (const char* shout : {"S_button_txt_yaslam", "S_button_txt_hala", "S_button_txt_l7n1",
                            "S_button_txt_l7n2", "S_button_txt_ta9feq", "S_button_txt_za4rodeh"}) {
    cases.push_back({shout, 2, {{0, 1}}});
  }
  for (const char* still :
       {"S_play", "S_nay_button", "S_vornak", "S_more_games", "S_store_badge", "S_backagain",
        "S_stop_record", "S_button_2", "S_button_2b", "S_button_3", "S_button_4", "S_black",
        "S_are_you_sure_Q", "S_are_you_sure_Y", "S_are_you_sure_N", "S_two_dots", "S_new_ahat"}) {
    cases.push_back({still, 1, {}});
  }
  return cases;
}

TEST(GeneratedPictures, HaveTheFramesTheGameShows) {
  for (const NamedFrames& c : namedFrames()) {
    SCOPED_TRACE(c.picture);
    const Strip strip(c.picture);
    ASSERT_TRUE(strip.ok()) << strip.error();
    ASSERT_GE(strip.spec().frames, c.frames);
    for (int k = 0; k < c.frames; ++k) {
      const bool blankByDesign = k == 0 && (std::string(c.picture).starts_with("S_numbers") ||
                                            std::string(c.picture).starts_with("S_pad"));
      if (blankByDesign) continue;
      EXPECT_GT(strip.opaquePixels(k, 128), 0) << "frame " << k << " is empty";
    }
    for (const auto& [a, b] : c.differ) {
      EXPECT_NE(strip.frameBytes(a), strip.frameBytes(b)) << "frames " << a << " and " << b;
    }
  }
}

// Frame 0 of a pad is the unlit hole, which the nay picture already shows.
TEST(GeneratedPictures, PadsAreClearUntilLit) {
  for (const char* name : {"S_pad", "S_pad1"}) {
    SCOPED_TRACE(name);
    const Strip pad(name);
    ASSERT_TRUE(pad.ok()) << pad.error();
    EXPECT_EQ(pad.opaquePixels(0), 0);
    EXPECT_GT(pad.opaquePixels(1, 128), 0);
  }
}

TEST(GeneratedPictures, LoopNumbersAreBlankAtZeroAndDistinctAfter) {
  for (const char* name : {"S_numbers_white", "S_numbers_green"}) {
    SCOPED_TRACE(name);
    const Strip numbers(name);
    ASSERT_TRUE(numbers.ok()) << numbers.error();
    EXPECT_EQ(numbers.opaquePixels(0), 0);
    std::set<std::string> seen;
    for (int k = 1; k < numbers.spec().frames; ++k) {
      EXPECT_GT(numbers.opaquePixels(k, 200), 0) << "frame " << k;
      EXPECT_TRUE(seen.insert(numbers.frameBytes(k)).second) << "frame " << k << " repeats";
    }
  }
}

TEST(GeneratedPictures, ClockDigitsAreTenDistinctWhiteGlyphs) {
  const Strip font(assets::kFontPicture);
  ASSERT_TRUE(font.ok()) << font.error();
  ASSERT_EQ(font.spec().frames, 10);
  std::set<std::string> seen;
  for (int d = 0; d < 10; ++d) {
    SCOPED_TRACE(d);
    EXPECT_GT(font.opaquePixels(d, 250), 20);
    EXPECT_TRUE(seen.insert(font.frameBytes(d)).second);
    // White, so that tinting at draw time gives the tint.
    for (int y = 0; y < font.spec().height; ++y) {
      for (int x = 0; x < font.spec().width; ++x) {
        const std::uint8_t* p = font.at(d, x, y);
        if (p[3] > 0) {
          ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << x << "," << y;
        }
      }
    }
  }
}

TEST(GeneratedPictures, LevelBarLightsOneMoreSegmentPerFrame) {
  const Strip bar("S_bar_up");
  ASSERT_TRUE(bar.ok()) << bar.error();
  int lastBright = -1;
  for (int k = 0; k < bar.spec().frames; ++k) {
    int bright = 0;
    for (int x = 0; x < bar.spec().width; ++x) {
      bright += luma(bar.at(k, x, bar.spec().height / 2)) > 100 ? 1 : 0;
    }
    EXPECT_GT(bright, lastBright) << "frame " << k;
    lastBright = bright;
  }
}

TEST(GeneratedPictures, BackdropsAreOpaque) {
  for (const char* name : {"S_background", "S_black"}) {
    SCOPED_TRACE(name);
    const Strip s(name);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s.opaquePixels(0, 255), s.spec().width * s.spec().height);
  }
  const Strip black("S_black");
  EXPECT_EQ(luma(black.at(0, 5, 5)), 0);
}

// The pads are the nays' finger holes: under each pad's centre the nay shows a dark hole, and
// just below the hole's edge the cane is lighter.
TEST(GeneratedPictures, NayHolesLieUnderTheirPads) {
  for (int nay = 0; nay < 4; ++nay) {
    const assets::Obj nayType = assets::offset(assets::Obj::O_nay_1, nay);
    const Strip picture(assets::objectInfo(nayType).picture);
    ASSERT_TRUE(picture.ok()) << picture.error();
    const assets::Placement& n = placementOf(nayType);
    for (int column = 0; column < 6; ++column) {
      SCOPED_TRACE("nay " + std::to_string(nay + 1) + " hole " + std::to_string(column + 1));
      const assets::Placement& pad =
          placementOf(assets::offset(assets::Obj::O_click_a1, nay * 6 + column));
      const int x = static_cast<int>(pad.x - n.x + picture.spec().originX);
      const int y = static_cast<int>(pad.y - n.y + picture.spec().originY);
      ASSERT_TRUE(x >= 0 && x < picture.spec().width && y >= 0 && y + 24 < picture.spec().height);
      const std::uint8_t* hole = picture.at(0, x, y);
      EXPECT_EQ(hole[3], 255);
      EXPECT_LT(luma(hole), 40);
      EXPECT_GT(luma(picture.at(0, x, y + 22)), 90);
    }
  }
}

}  // namespace
