// The scene's box in windows and on canvases of every shape, and the way back from window
// points (or CSS pixels) to scene pixels that touches take.
#include "platform/common/letterbox.h"

#include <gtest/gtest.h>

namespace {

using common::Letterbox;
using common::Point;

struct FitCase {
  double w, h;                     // the window
  double x, y, boxW, boxH, scale;  // the scene in it
};

TEST(Letterbox, FitsTheSceneCentredWithBarsOnTheSidesThatDoNotFit) {
  const FitCase cases[] = {
      {614, 1000, 0, 0, 614, 1000, 1},                     // exact
      {1228, 2000, 0, 0, 1228, 2000, 2},                   // HiDPI double
      {400, 800, 0, 74.2671, 400, 651.4658, 400.0 / 614},  // taller: bars above and below
      {1920, 1080, 628.44, 0, 663.12, 1080, 1.08},         // landscape: bars at the sides
      {307, 500, 0, 0, 307, 500, 0.5},
  };
  for (const FitCase& c : cases) {
    const Letterbox b = Letterbox::fit(614, 1000, c.w, c.h);
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_NEAR(b.x, c.x, 1e-3);
    EXPECT_NEAR(b.y, c.y, 1e-3);
    EXPECT_NEAR(b.w, c.boxW, 1e-3);
    EXPECT_NEAR(b.h, c.boxH, 1e-3);
    EXPECT_NEAR(b.scale, c.scale, 1e-9);
    // The box touches two opposite edges and is centred.
    EXPECT_NEAR(b.x * 2 + b.w, c.w, 1e-9);
    EXPECT_NEAR(b.y * 2 + b.h, c.h, 1e-9);
  }
}

TEST(Letterbox, WindowPointsMapBackToScenePixels) {
  const Letterbox b = Letterbox::fit(614, 1000, 400, 800);
  const Point corners[] = {{0, 0}, {614, 1000}, {302, 314}, {90, 440}, {-20, 1100}};
  for (const Point& p : corners) {
    const Point back = b.toScene(b.toTarget(p));
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
  }
  // A point on the top bar lies above the scene; the window's centre is the scene's centre.
  EXPECT_LT(b.toScene({200, 10}).y, 0);
  EXPECT_NEAR(b.toScene({200, 400}).x, 307, 1e-9);
  EXPECT_NEAR(b.toScene({200, 400}).y, 500, 1e-9);
}

TEST(Letterbox, AWindowWithNoAreaMapsWithoutDividingByZero) {
  const Letterbox b = Letterbox::fit(614, 1000, 0, 0);
  EXPECT_EQ(b.scale, 1);
  const Point p = b.toScene({10, 20});
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
}

TEST(Letterbox, PixelRectCoversTheBoxToTheNearestPixel) {
  const common::PixelRect r = Letterbox::fit(614, 1000, 400, 800).pixels();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 74);
  EXPECT_EQ(r.w, 400);
  EXPECT_EQ(r.h, 652);  // 74.27 to 725.73, rounded at both edges
  EXPECT_EQ(r.y + r.h, 726);
}

}  // namespace
