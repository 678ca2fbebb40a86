// Text layout from font 0, rings, the background and the full-screen black overlay.
#include <cmath>

#include "render/render_fixture.h"

namespace render {
namespace {

constexpr int kGlyphW = 4;
constexpr int kGlyphH = 6;

// Digit d is a solid cell whose red channel tells which digit it is.
Image fontStrip() {
  // Green and blue stay constant over the strip, so the red written below is the only channel that
  // identifies a cell: 10 for digit 0 up to 190 for digit 9.
  Image img = test::solid(kGlyphW * 10, kGlyphH, 0, 200, 255);
  for (int y = 0; y < kGlyphH; ++y) {
    for (int x = 0; x < kGlyphW * 10; ++x)
      img.pixel(x, y)[0] = static_cast<std::uint8_t>(10 + 20 * (x / kGlyphW));
  }
  return img;
}

// Inverts fontStrip's formula, so it needs a red channel that no tint has changed. Any red below
// 30 also reads as 0, so a result of 0 does not prove that a glyph was painted.
int digitOf(std::uint8_t red) {
  return (red - 10) / 20;
}

class RenderTextTest : public test::RenderFixture {
 protected:
  void SetUp() override {
    renderer.setFont(addPicture("S_font0", kGlyphW, kGlyphH, 10, 0, 0, fontStrip()));
    clear = clearColour();
  }
  // Columns that hold any painted pixel, and the rows likewise.
  std::vector<int> paintedColumns() const {
    std::vector<int> cols;
    for (int x = 0; x < fb.width; ++x) {
      for (int y = 0; y < fb.height; ++y) {
        if (at(fb, x, y) != clear) {
          cols.push_back(x);
          // One painted pixel is enough. Leaving here lists each column once, in ascending order,
          // which the comparison with range() relies on.
          break;
        }
      }
    }
    return cols;
  }
  std::array<std::uint8_t, 4> clear{};
};

// Half-open: range(44, 56) gives 44 to 55, and the result is empty when to is not above from.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int x = from; x < to; ++x) v.push_back(x);
  return v;
}

TEST_F(RenderTextTest, AlignsOnX) {
  const struct {
    eng::Align align;
    // Three glyphs are 12 pixels wide, so centring on 50 starts at 50 - 6 = 44, and right
    // alignment starts at 50 - 12 = 38, with 49 as the last painted column.
    int left;
  } cases[] = {{eng::Align::Left, 50}, {eng::Align::Center, 44}, {eng::Align::Right, 38}};
  for (const auto& c : cases) {
    list.clear();
    list.text(50, 20, "123", c.align, eng::Rgb{}, 0);
    render();
    EXPECT_EQ(paintedColumns(), range(c.left, c.left + 3 * kGlyphW)) << static_cast<int>(c.align);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(digitOf(at(fb, c.left + k * kGlyphW + 1, 22)[0]), k + 1);
    EXPECT_EQ(at(fb, c.left, 19), clear);  // the top is at y
    EXPECT_NE(at(fb, c.left, 20), clear);
    EXPECT_NE(at(fb, c.left, 20 + kGlyphH - 1), clear);
    EXPECT_EQ(at(fb, c.left, 20 + kGlyphH), clear);
  }
}

TEST_F(RenderTextTest, EveryDigitHasItsFrameAndOtherCharactersLeaveAGap) {
  list.text(0, 0, "0123456789", eng::Align::Left, eng::Rgb{}, 0);
  // Right-aligned at 90, the three cells start at 78, 82 and 86. The colon paints nothing but
  // still takes up its cell, so the 7 stays at 78.
  list.text(90, 40, "7:5", eng::Align::Right, eng::Rgb{}, 0);
  render();
  for (int d = 0; d < 10; ++d) EXPECT_EQ(digitOf(at(fb, d * kGlyphW + 2, 3)[0]), d);
  EXPECT_EQ(digitOf(at(fb, 90 - 3 * kGlyphW, 41)[0]), 7);
  EXPECT_EQ(at(fb, 90 - 2 * kGlyphW + 1, 41), clear);
  EXPECT_EQ(digitOf(at(fb, 90 - 1, 41)[0]), 5);
}

TEST_F(RenderTextTest, TintMultipliesTheGlyphColour) {
  list.text(10, 10, "9", eng::Align::Left, eng::Rgb{255, 0, 128}, 0);
  render();
  const auto p = at(fb, 11, 11);
  EXPECT_EQ(p[0], 190);  // digit 9's red, untouched by 255
  EXPECT_EQ(p[1], 0);
  EXPECT_NEAR(p[2], 128, 1);
}

TEST_F(RenderTextTest, NoFontDrawsNoText) {
  Renderer bare(bank, table);
  list.text(10, 10, "42", eng::Align::Left, eng::Rgb{}, 0);
  // The fixture's render() is bypassed, so the size is set by hand. paintedColumns() also loops
  // over it, and a zero width would let the check pass without looking at a pixel.
  fb.width = kWidth;
  fb.height = kHeight;
  bare.render(list, fb);
  EXPECT_TRUE(paintedColumns().empty());
}

class RenderRingTest : public test::RenderFixture {
 protected:
  void SetUp() override { clear = clearColour(); }
  // How much of the white ring covers a pixel, 0..1, read back from its green channel.
  double coverage(int x, int y) const { return (at(fb, x, y)[1] - clear[1]) / (255.0 - clear[1]); }
  std::array<std::uint8_t, 4> clear{};
};

TEST_F(RenderRingTest, PaintsAtItsRadius) {
  const double cx = 50, cy = 40, r = 20, t = 3;
  list.ring(cx, cy, r, t, eng::Rgb{255, 255, 255}, 1);
  render();
  double weighted = 0, total = 0;
  bool partial = false;
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) {
      // Distance is taken from the pixel's centre, hence the 0.5. With r = 20 and t = 3, pixels
      // within 1 of the circle must be full, those 2 or more away untouched, and only the band
      // between may be partial.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double c = coverage(x, y);
      if (std::abs(d - r) <= t / 2 - 0.5) {
        EXPECT_GT(c, 0.99) << x << "," << y;
      }
      if (std::abs(d - r) >= t / 2 + 0.5) {
        EXPECT_EQ(at(fb, x, y), clear) << x << "," << y;
      }
      partial = partial || (c > 0.05 && c < 0.95);
      // The coverage-weighted mean distance shows a radius error that symmetric edge blur would
      // hide. For an ideal annulus it is r + t * t / (12 * r), here 20.04, inside the 0.1 allowed.
      weighted += c * d;
      total += c;
    }
  }
  EXPECT_TRUE(partial) << "edges are anti-aliased";
  EXPECT_NEAR(weighted / total, r, 0.1);
  EXPECT_NEAR(total, 2 * M_PI * r * t, 2 * M_PI * r * t * 0.03);  // the annulus' area
}

TEST_F(RenderRingTest, ThinRingKeepsItsAreaAndColour) {
  list.ring(30.3, 35.7, 12.4, 1, eng::Rgb{255, 255, 255}, 1);
  list.ring(75, 40, 10, 2, eng::Rgb{255, 0, 0}, 0.5);
  render();
  double total = 0;
  for (int y = 0; y < fb.height; ++y) {
    // Stopping at 55 keeps the second ring out of the sum: the white one ends near x = 43.2 and
    // the red one starts at 64.
    for (int x = 0; x < 55; ++x) total += coverage(x, y);
  }
  EXPECT_NEAR(total, 2 * M_PI * 12.4, 2 * M_PI * 12.4 * 0.03);
  const auto red = at(fb, 85, 40);  // on the circle, fully inside the stroke, half opaque
  EXPECT_NEAR(red[0], (255 + clear[0]) / 2.0, 1.5);
  EXPECT_NEAR(red[1], clear[1] / 2.0, 1.5);
  EXPECT_EQ(at(fb, 75, 40), clear);  // the middle stays empty
}

// All five go into one list, so a single painted pixel from any of them fails the test. The 1e300
// case has finite inputs whose squares overflow a double.
TEST_F(RenderRingTest, IgnoresDegenerateRings) {
  list.ring(50, 40, 20, 0, eng::Rgb{255, 255, 255}, 1);
  list.ring(50, 40, -5, 3, eng::Rgb{255, 255, 255}, 1);
  list.ring(std::nan(""), 40, 20, 3, eng::Rgb{255, 255, 255}, 1);
  list.ring(1e300, 1e300, 1e300, 3, eng::Rgb{255, 255, 255}, 1);
  list.ring(50, 40, 20, 3, eng::Rgb{255, 255, 255}, 0);
  render();
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) ASSERT_EQ(at(fb, x, y), clear);
  }
}

class RenderSceneTest : public test::RenderFixture {};

TEST_F(RenderSceneTest, NoBackgroundMeansDark) {
  render();
  const auto c = at(fb, 0, 0);
  // The channels are summed as ints, so the total cannot wrap; it must average below 40 per
  // channel.
  EXPECT_LT(c[0] + c[1] + c[2], 3 * 40);
  EXPECT_EQ(c[3], 255);
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) ASSERT_EQ(at(fb, x, y), c);
  }
}

TEST_F(RenderSceneTest, BackgroundIsDrawnFirstEveryFrame) {
  Image bg = test::solid(kWidth, kHeight, 0, 0, 0);
  for (int y = 0; y < kHeight; ++y) {
    // A gradient differs between neighbouring pixels, so a shifted background would not match. The
    // cast wraps above 255, which is harmless because the frame is compared with this same image.
    for (int x = 0; x < kWidth; ++x) bg.pixel(x, y)[0] = static_cast<std::uint8_t>(x + y);
  }
  renderer.setBackground(addPicture("S_background", kWidth, kHeight, 1, 0, 0, bg));
  const eng::PictureId dot = addPicture("S_dot", 1, 1, 1, 0, 0, test::solid(1, 1, 0, 255, 0));
  list.picture(dot, 0, 3, 4, 1, 1, 0, 1);
  render();
  list.clear();
  render();  // the dot of the last frame is gone
  EXPECT_EQ(fb.rgba, bg.rgba);
}

TEST_F(RenderSceneTest, TranslucentBackgroundShowsTheDarkUnderneath) {
  const auto dark = clearColour();
  renderer.setBackground(
      addPicture("S_background", 10, 10, 1, 0, 0, test::solid(10, 10, 255, 255, 255, 0)));
  render();
  EXPECT_EQ(at(fb, 5, 5), dark);
  EXPECT_EQ(at(fb, 50, 50), dark);
}

TEST_F(RenderSceneTest, BlackOverlayCoversTheWholeScene) {
  renderer.setBackground(
      addPicture("S_background", 614, 1000, 1, 0, 0, test::solid(614, 1000, 250, 240, 230)));
  const eng::PictureId black = addPicture("S_black", 32, 32, 1, 0, 0, test::solid(32, 32, 0, 0, 0));
  list.ring(300, 500, 100, 10, eng::Rgb{255, 255, 0}, 1);
  // Scaled by 20 and 33, the 32-pixel square measures 640 x 1056 and reaches from -16 to 624 and
  // 1040, past every edge of the 614 x 1000 frame. It is listed after the ring so that it covers
  // it.
  list.picture(black, 0, -16, -16, 20, 33, 0, 1);
  render(614, 1000);
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x)
      ASSERT_EQ(at(fb, x, y), (std::array<std::uint8_t, 4>{0, 0, 0, 255})) << x << "," << y;
  }
}

}  // namespace
}  // namespace render
