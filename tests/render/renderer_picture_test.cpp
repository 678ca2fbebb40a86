// Pictures: placement by origin, scale, mirror, rotation, opacity, frames, clipping.
#include <cmath>
#include <functional>

#include "render/blend.h"
#include "render/draw_picture.h"
#include "render/render_fixture.h"

namespace render {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// A 4x3 picture whose every pixel differs, origin (1, 2).
Image markerImage() {
  Image img = test::solid(4, 3, 0, 0, 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* p = img.pixel(x, y);
      // Red encodes the column (10, 70, 130, 190) and green the row (10, 110, 210), so a wrong
      // colour in a failure message tells which texel landed there.
      p[0] = static_cast<std::uint8_t>(10 + 60 * x);
      p[1] = static_cast<std::uint8_t>(10 + 100 * y);
      p[2] = 200;
    }
  }
  return img;
}

// Holds the pictures the tests share and the checks that read the framebuffer back. A test queues
// commands in the list, calls render, then compares pixels with the marker's texels or with the
// clear colour.
class RenderPictureTest : public test::RenderFixture {
 protected:
  void SetUp() override {
    marker = addPicture("S_marker", 4, 3, 1, 1, 2, markerImage());
    white = addPicture("S_white", 8, 8, 1, 4, 4, test::solid(8, 8, 255, 255, 255));
    // Three 2x2 frames: red, green, blue.
    Image frames = test::solid(6, 2, 0, 0, 0);
    for (int y = 0; y < 2; ++y) {
      // x / 2 is the frame number and also the channel to fill, so frame 0 is red, 1 green and 2
      // blue. The frame test relies on this match.
      for (int x = 0; x < 6; ++x) frames.pixel(x, y)[x / 2] = 255;
    }
    threeFrames = addPicture("S_three", 2, 2, 3, 0, 0, frames);
    translucent = addPicture("S_glass", 1, 1, 1, 0, 0, test::solid(1, 1, 200, 100, 50, 128));
    // Taken from a real render of an empty list, so the tests need not know the background colour.
    clear = clearColour();
  }

  Rgba markerAt(int i, int j) const {
    const Image m = markerImage();
    const std::uint8_t* p = m.pixel(i, j);
    return {p[0], p[1], p[2], p[3]};
  }
  // Every framebuffer pixel: the picture's texel that `source` names for it, or untouched.
  void expectExactly(const std::function<bool(int, int, int*, int*)>& source, int visible = 12) {
    // The count catches a mapping that names too few pixels, which the comparisons alone would
    // accept. The default of 12 is the whole 4x3 marker, and clipped cases pass their own number.
    int painted = 0;
    for (int y = 0; y < fb.height; ++y) {
      for (int x = 0; x < fb.width; ++x) {
        int i = 0, j = 0;
        if (source(x, y, &i, &j)) {
          ASSERT_EQ(at(fb, x, y), markerAt(i, j)) << "at " << x << "," << y;
          ++painted;
        } else {
          ASSERT_EQ(at(fb, x, y), clear) << "at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(painted, visible);
  }
  // The box of pixels brighter than half-way between the clear colour and white.
  struct Box {
    // The start values lie outside any frame, so the first painted pixel replaces all four. The
    // right and bottom edges are exclusive, which makes r - l the width.
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1, count = 0;
  };
  Box paintedBox() const {
    Box box;
    for (int y = 0; y < fb.height; ++y) {
      for (int x = 0; x < fb.width; ++x) {
        // Green alone is enough to judge by, because the pictures measured this way are white.
        if (fb.pixel(x, y)[1] < 128) continue;
        box.l = std::min(box.l, x);
        box.t = std::min(box.t, y);
        box.r = std::max(box.r, x + 1);
        box.b = std::max(box.b, y + 1);
        ++box.count;
      }
    }
    return box;
  }

  eng::PictureId marker = 0, white = 0, threeFrames = 0, translucent = 0;
  Rgba clear{};
};

TEST_F(RenderPictureTest, OriginLandsOnThePosition) {
  // With origin (1, 2) at (20, 30), texel (0, 0) lands on pixel (19, 28).
  list.picture(marker, 0, 20, 30, 1, 1, 0, 1);
  render();
  expectExactly([](int x, int y, int* i, int* j) {
    *i = x - 19;
    *j = y - 28;
    return *i >= 0 && *i < 4 && *j >= 0 && *j < 3;
  });
}

TEST_F(RenderPictureTest, MirrorsAboutTheOrigin) {
  // The flip is about the origin and not the picture's middle: columns 0 to 3 land on x = 20 down
  // to 17, where the unmirrored picture covers 19 to 22.
  list.picture(marker, 0, 20, 30, -1, -1, 0, 1);
  render();
  // Texel (i, j) sits at (x + ox - 1 - i, y + oy - 1 - j).
  expectExactly([](int x, int y, int* i, int* j) {
    *i = 20 + 1 - 1 - x;
    *j = 30 + 2 - 1 - y;
    return *i >= 0 && *i < 4 && *j >= 0 && *j < 3;
  });
}

TEST_F(RenderPictureTest, HalfTurnEqualsMirroringBothWays) {
  list.picture(marker, 0, 20, 30, -1, -1, 0, 1);
  // This has to be a copy. The render helper returns a reference to the shared framebuffer, which
  // the second render overwrites.
  const Image mirrored = render();
  list.clear();
  list.picture(marker, 0, 20, 30, 1, 1, 180, 1);
  EXPECT_EQ(render().rgba, mirrored.rgba);
}

TEST_F(RenderPictureTest, QuarterTurnIsCounterClockwise) {
  // Texel offset (du, dv) from the origin goes to screen offset (dv, -du): the top-right
  // corner of the picture ends up top-left.
  for (const double angle : {90.0, 450.0, -270.0}) {
    // Commands stay in the list after a render, so without this the pictures of earlier rounds
    // would be drawn again.
    list.clear();
    list.picture(marker, 0, 50, 40, 1, 1, angle, 1);
    render();
    // The marker covers x 48 to 50 and y 37 to 40. Its top-right texel (3, 0) lands on (48, 37),
    // the top-left corner.
    expectExactly([](int x, int y, int* i, int* j) {
      *j = x - 50 + 2;
      *i = 40 - 1 + 1 - y;
      return *i >= 0 && *i < 4 && *j >= 0 && *j < 3;
    });
  }
}

TEST_F(RenderPictureTest, ThreeQuarterTurnIsClockwiseQuarter) {
  // Texel offset (du, dv) goes to screen offset (-dv, du).
  for (const double angle : {270.0, -90.0}) {
    list.clear();
    list.picture(marker, 0, 50, 40, 1, 1, angle, 1);
    render();
    // Here the marker covers x 49 to 51 and y 39 to 42, and texel (0, 0) goes to (51, 39), the
    // top-right corner.
    expectExactly([](int x, int y, int* i, int* j) {
      *j = 50 - 1 + 2 - x;
      *i = y - 40 + 1;
      return *i >= 0 && *i < 4 && *j >= 0 && *j < 3;
    });
  }
}

TEST_F(RenderPictureTest, ScalesAboutTheOrigin) {
  struct Case {
    double xs, ys;
    int l, t, r, b;
  };
  // White 8x8 with origin (4, 4) at (40, 40).
  const Case cases[] = {{2, 3, 32, 28, 48, 52},
                        {-2, 0.5, 32, 38, 48, 42},
                        {1.5, -1, 34, 36, 46, 44},
                        {0.25, 1, 39, 36, 41, 44}};
  for (const Case& c : cases) {
    list.clear();
    list.picture(white, 0, 40, 40, c.xs, c.ys, 0, 1);
    render();
    const Box box = paintedBox();
    EXPECT_EQ(box.l, c.l) << c.xs << "x" << c.ys;
    EXPECT_EQ(box.t, c.t) << c.xs << "x" << c.ys;
    EXPECT_EQ(box.r, c.r) << c.xs << "x" << c.ys;
    EXPECT_EQ(box.b, c.b) << c.xs << "x" << c.ys;
    // The box alone would also fit a block with holes, so the number of bright pixels must equal
    // its area.
    EXPECT_EQ(box.count, (c.r - c.l) * (c.b - c.t)) << "a solid block";
  }
}

TEST_F(RenderPictureTest, ScaledPictureInterpolatesBetweenTexels) {
  Image ramp = test::solid(2, 1, 0, 0, 0);
  ramp.pixel(1, 0)[0] = 200;
  const eng::PictureId id = addPicture("S_ramp", 2, 1, 1, 0, 0, ramp);
  list.picture(id, 0, 0, 0, 10, 1, 0, 1);
  render();
  // Texel centres at x = 5 and 15; in between the red channel rises steadily.
  EXPECT_EQ(at(fb, 0, 0)[0], 0);
  // Pixel 19 has its centre at 19.5, past the last texel centre, and must still show the edge
  // texel's full colour and not fade out.
  EXPECT_EQ(at(fb, 19, 0)[0], 200);
  for (int x = 6; x < 15; ++x) EXPECT_LT(at(fb, x - 1, 0)[0], at(fb, x, 0)[0]) << x;
  // That is 0.55 of the way from 0 to 200, hence 110.
  EXPECT_NEAR(at(fb, 10, 0)[0], 110, 2);  // (10.5 - 5) / 10 of the way
}

TEST_F(RenderPictureTest, ArbitraryRotationTurnsTheSquareIntoADiamond) {
  list.picture(white, 0, 40, 40, 1, 1, 45, 1);
  render();
  const Box box = paintedBox();
  EXPECT_NEAR(box.count, 64, 6);      // rotation keeps the area
  // The tips reach 4 times the square root of 2, about 5.66, from the centre. This pixel's centre
  // is off by (4.5, 0.5), a sum of 5, so it is inside.
  EXPECT_GT(at(fb, 44, 40)[1], 128);  // beyond the unturned square, inside the diamond's tip
  EXPECT_GT(at(fb, 40, 35)[1], 128);
  // Its centre is off by (3.5, 3.5), a sum of 7, which puts it almost a whole pixel beyond the
  // slanted edge, so it must match the clear colour exactly.
  EXPECT_EQ(at(fb, 43, 43), clear);  // inside the unturned square, outside the diamond
  EXPECT_EQ(at(fb, 36, 36), clear);
}

TEST_F(RenderPictureTest, OpacityAndTranslucentPixelsBlendSourceOver) {
  // The four pictures do not overlap, so each can be checked against the clear colour alone.
  list.picture(white, 0, 40, 40, 1, 1, 0, 0.5);
  list.picture(translucent, 0, 10, 10, 1, 1, 0, 1);
  list.picture(translucent, 0, 11, 10, 1, 1, 0, 0.5);
  list.picture(white, 0, 70, 40, 1, 1, 0, 0);
  render();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(at(fb, 40, 40)[k], (255 + clear[k]) / 2.0, 1.5);
    const double src[] = {200, 100, 50};
    EXPECT_NEAR(at(fb, 10, 10)[k], (src[k] * 128 + clear[k] * 127) / 255, 1.5);
    // The picture's alpha and the command's opacity multiply: 128 at 0.5 is 64, which leaves 191
    // of 255 for the background.
    EXPECT_NEAR(at(fb, 11, 10)[k], (src[k] * 64 + clear[k] * 191) / 255, 1.5);
    EXPECT_EQ(at(fb, 70, 40)[k], clear[k]);
  }
  // Blending over the opaque background must leave the framebuffer's alpha at full.
  EXPECT_EQ(at(fb, 40, 40)[3], 255);
  EXPECT_EQ(at(fb, 10, 10)[3], 255);
}

TEST_F(RenderPictureTest, FrameIsTakenModuloTheFrameCount) {
  const struct {
    int frame;
    int shown;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 1}, {-1, 2}, {-2, 1}, {-3, 0}};
  for (const auto& c : cases) {
    list.clear();
    list.picture(threeFrames, c.frame, 5, 5, 1, 1, 0, 1);
    render();
    Rgba want{0, 0, 0, 255};
    want[static_cast<std::size_t>(c.shown)] = 255;
    EXPECT_EQ(at(fb, 6, 6), want) << c.frame;
  }
}

TEST_F(RenderPictureTest, ClipsAtTheEdgesAndIgnoresNonsense) {
  list.picture(marker, 0, 0, 1, 1, 1, 0, 1);  // texel column 0 and row 0 fall outside
  list.picture(marker, 0, kWidth, kHeight + 1, 1, 1, 0, 1);  // only texel (0, 0) is inside
  render();
  expectExactly(
      [](int x, int y, int* i, int* j) {
        // The last pixel belongs to the second marker, whose texel (0, 0) lands on (99, 79). All
        // other pixels are matched against the first, whose texel (0, 0) lands on (-1, -1),
        // leaving 3 by 2 texels in view.
        const bool corner = x == kWidth - 1 && y == kHeight - 1;
        *i = corner ? 0 : x + 1;
        *j = corner ? 0 : y + 1;
        // No lower bounds are needed, since x + 1 and y + 1 are at least 1 here.
        return *i < 4 && *j < 3;
      },
      6 + 1);
}

TEST_F(RenderPictureTest, DrawsNothingForBadCommands) {
  const double nan = std::nan("");
  // Each command spoils one thing at a time: position, scale, angle, opacity or picture id. All
  // share one render, so none may paint a pixel.
  list.picture(marker, 0, nan, 10, 1, 1, 0, 1);
  list.picture(marker, 0, 10, 10, nan, 1, 0, 1);
  list.picture(marker, 0, 10, 10, 1, 1, nan, 1);
  list.picture(marker, 0, 10, 10, 0, 1, 0, 1);
  // These positions are finite but far beyond the range of an int, so a check for NaN alone would
  // not stop them. They come once unturned and once at an angle.
  list.picture(marker, 0, 1e300, -1e300, 1, 1, 0, 1);
  list.picture(marker, 0, 1e300, 10, 1, 1, 30, 1);
  list.picture(marker, 0, 10, 10, 1, 1, 0, nan);
  list.picture(eng::kNoPicture, 0, 10, 10, 1, 1, 0, 1);
  list.picture(99, 0, 10, 10, 1, 1, 0, 1);
  render();
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) ASSERT_EQ(at(fb, x, y), clear);
  }
}

TEST_F(RenderPictureTest, HugeScaleStaysInsideTheFrame) {
  // Both squares would be 8e9 pixels wide, more than an int can hold, while the frame has only 100
  // by 80 pixels to fill.
  list.picture(white, 0, 50, 40, 1e9, 1e9, 0, 1);
  list.picture(white, 0, 50, 40, 1e9, 1e9, 10, 1);
  render();
  EXPECT_EQ(paintedBox().count, kWidth * kHeight);
}

// A picture's clear texels (its margins, a pad's frame at rest) are left out of painting: the
// bank knows each frame's box of texels that are not clear, and what the renderer leaves out
// would have painted nothing, whatever the placement.
TEST(RenderVisibleBox, TheBankKnowsEachFramesBoxAndLeavingTheRestOutPaintsTheSame) {
  constexpr int kW = 12, kH = 10;
  Image strip = test::solid(2 * kW, kH, 0, 0, 0, 0);
  for (int y = 4; y < 7; ++y) {
    for (int x = 3; x < 8; ++x) {  // in frame 1 only; frame 0 stays clear
      std::uint8_t* p = strip.pixel(kW + x, y);
      // At x = 7 the product is 280, which the cast wraps to 24. That does no harm, as the test
      // only needs varied colours.
      p[0] = static_cast<std::uint8_t>(40 * x);
      p[1] = static_cast<std::uint8_t>(30 * y);
      p[2] = 90;
      // Column 3 is opaque and the others have alpha 140, 160 and 180 by row, so both kinds of
      // texel lie inside the box.
      p[3] = static_cast<std::uint8_t>(x == 3 ? 255 : 60 + 20 * y);
    }
  }
  eng::PictureInfo info;
  info.name = "S_patch";
  info.width = kW;
  info.height = kH;
  info.frames = 2;
  PictureBank bank;
  std::string error;
  ASSERT_TRUE(bank.add(info, strip, &error)) << error;
  const BankPicture& pic = *bank.find(0);
  ASSERT_EQ(pic.visible.size(), 2u);
  EXPECT_TRUE(pic.visible[0].empty());
  // The box is counted from the frame's own left edge, so x starts at 3 and not at 15 as in the
  // strip. Its right and bottom edges are exclusive.
  EXPECT_EQ(pic.visible[1], (PixelRect{3, 4, 8, 7}));

  // A gradient background makes a pixel painted in the wrong place or blended twice show up in the
  // comparison.
  Image under = test::solid(40, 30, 0, 0, 0);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      std::uint8_t* p = under.pixel(x, y);
      p[0] = static_cast<std::uint8_t>(6 * x);
      p[1] = static_cast<std::uint8_t>(8 * y);
    }
  }
  struct Case {
    Placement place;
    double opacity;
    PixelRect clip;
  };
  const PixelRect all{0, 0, 40, 30};
  // The cases cover whole and fractional positions, shrinking and enlarging, mirroring, half,
  // quarter and free turns, and a narrow clip, since a box cut too tight could lose edge pixels in
  // just one of them.
  const Case cases[] = {{{10, 8, 0, 0, 1, 1, 0}, 1, all},
                        {{10.4, 8.7, 0, 0, 1, 1, 0}, 1, all},
                        {{9.5, 7.25, 0, 0, 0.93, 1.07, 0}, 1, all},
                        {{3, 2, 0, 0, 2.6, 1.9, 0}, 0.6, all},
                        {{30, 20, 6, 5, -1.3, 1.2, 0}, 1, all},
                        {{20, 15, 6, 5, 1.1, -0.8, 180}, 1, all},
                        {{20, 15, 6, 5, 1, 1, 90}, 1, all},
                        {{20, 15, 6, 5, 1.4, 1.4, 33}, 0.8, all},
                        {{4, 3, 0, 0, 2.2, 2.2, 0}, 1, {9, 8, 17, 13}}};
  for (const Case& c : cases) {
    const Paint paint{blend::opacity255(c.opacity), eng::Rgb{255, 255, 255}};
    Sprite whole{pic.frame(1), pic.rowBytes(), kW, kH, false};  // no box: every texel read
    // The two sprites differ only in the box, so any difference in the output comes from it.
    Sprite boxed = whole;
    boxed.visible = pic.visible[1];
    Image a = under, b = under;
    drawSprite(whole, c.place, paint, a, &c.clip);
    drawSprite(boxed, c.place, paint, b, &c.clip);
    EXPECT_EQ(a.rgba, b.rgba) << c.place.x << "," << c.place.y << " x" << c.place.xscale;
    // Without this, two untouched images would also count as equal.
    EXPECT_NE(a.rgba, under.rgba);  // the case paints something
    Sprite clear{pic.frame(0), pic.rowBytes(), kW, kH, false};
    // Frame 0 has an empty box, which must mean that nothing is painted. It is not the same as
    // having no box, where every texel is read.
    clear.visible = pic.visible[0];
    Image untouched = under;
    drawSprite(clear, c.place, paint, untouched, &c.clip);
    EXPECT_EQ(untouched.rgba, under.rgba);
  }
}

}  // namespace
}  // namespace render
