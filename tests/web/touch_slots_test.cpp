// The browser's fingers and mouse as the game's ten touch points.
#ifdef NAY_HAVE_WEB_CORE

#include "platform/web/core/touch_slots.h"

#include <gtest/gtest.h>

namespace {

using web::TouchSlots;

// Which touch points are held in a frame, as a string of indexes.
std::string heldPoints(const eng::InputFrame& in) {
  std::string out;
  for (int i = 0; i < eng::kTouchPoints; ++i)
    if (in.touch[i].held) out += std::to_string(i);
  return out;
}

TEST(WebTouchSlots, NewFingersTakeTheLowestFreePointAndAnEleventhIsIgnored) {
  TouchSlots t;
  for (long id = 100; id < 111; ++id) t.fingerDown(id, static_cast<double>(id), 5);
  eng::InputFrame in = t.latch();
  EXPECT_EQ(heldPoints(in), "0123456789");
  EXPECT_EQ(in.touch[9].x, 109);  // the eleventh finger (id 110) got nothing

  t.fingerUp(103, 0, 0);
  t.fingerUp(101, 0, 0);
  t.latch();
  t.fingerDown(200, 1, 1);  // lowest free: 1, not 3
  t.fingerDown(201, 2, 2);
  t.fingerDown(202, 3, 3);  // none free: ignored
  in = t.latch();
  EXPECT_TRUE(in.touch[1].down);
  EXPECT_EQ(in.touch[1].x, 1);
  EXPECT_TRUE(in.touch[3].down);
  EXPECT_EQ(in.touch[3].x, 2);
  EXPECT_EQ(heldPoints(in), "0123456789");
  t.fingerUp(110, 0, 0);  // the ignored finger's lift is not anyone's
  EXPECT_EQ(heldPoints(t.latch()), "0123456789");
}

TEST(WebTouchSlots, ATapBetweenTwoStepsGoesDownInOneFrameAndUpInTheNext) {
  TouchSlots t;
  t.fingerDown(7, 10, 20);
  t.fingerMove(7, 11, 21);
  t.fingerUp(7, 12, 22);
  eng::InputFrame in = t.latch();
  EXPECT_TRUE(in.touch[0].down);
  EXPECT_TRUE(in.touch[0].held);
  EXPECT_FALSE(in.touch[0].up);
  EXPECT_EQ(in.touch[0].x, 11);  // its last move before the lift
  in = t.latch();
  EXPECT_TRUE(in.touch[0].up);
  EXPECT_FALSE(in.touch[0].held);
  EXPECT_EQ(in.touch[0].x, 12);  // where it was lifted
  EXPECT_EQ(in.touch[0].y, 22);
  in = t.latch();
  EXPECT_FALSE(in.touch[0].up);
  EXPECT_FALSE(in.touch[0].down);
}

TEST(WebTouchSlots, MovesBetweenStepsCountOnlyAtTheirLastPosition) {
  TouchSlots t;
  t.fingerDown(1, 0, 0);
  t.latch();
  t.fingerMove(1, 5, 5);
  t.fingerMove(1, 8, 9);
  const eng::InputFrame in = t.latch();
  EXPECT_TRUE(in.touch[0].held);
  EXPECT_FALSE(in.touch[0].down);
  EXPECT_EQ(in.touch[0].x, 8);
  EXPECT_EQ(in.touch[0].y, 9);
}

TEST(WebTouchSlots, APointIsTakenUntilItsLiftIsHandedOut) {
  TouchSlots t;
  t.fingerDown(1, 0, 0);
  t.fingerUp(1, 0, 0);
  t.fingerDown(2, 50, 50);  // point 0 still has a lift to hand out
  eng::InputFrame in = t.latch();
  EXPECT_TRUE(in.touch[0].down);
  EXPECT_TRUE(in.touch[1].down);
  EXPECT_EQ(in.touch[1].x, 50);
  in = t.latch();
  EXPECT_TRUE(in.touch[0].up);
  EXPECT_TRUE(in.touch[1].held);
}

TEST(WebTouchSlots, TheMouseIsPointZeroOnlyWhereThereIsNoTouch) {
  TouchSlots mouseOnly;
  mouseOnly.mouseDown(30, 40);
  mouseOnly.mouseMove(31, 41);
  eng::InputFrame in = mouseOnly.latch();
  EXPECT_TRUE(in.pointerPressed());
  mouseOnly.mouseUp(32, 42);
  in = mouseOnly.latch();
  EXPECT_TRUE(in.touch[0].up);
  EXPECT_EQ(in.touch[0].x, 32);

  TouchSlots touched;  // a finger was seen: the browser's emulated mouse must not count
  touched.fingerDown(1, 0, 0);
  touched.fingerUp(1, 0, 0);
  touched.latch();
  touched.latch();
  touched.mouseDown(30, 40);
  EXPECT_EQ(heldPoints(touched.latch()), "");

  TouchSlots touchDevice;
  touchDevice.setTouchDevice();
  touchDevice.mouseDown(30, 40);
  EXPECT_EQ(heldPoints(touchDevice.latch()), "");
}

TEST(WebTouchSlots, ReleaseAllLiftsEveryTouchWhereItIsAndForgetsItsFinger) {
  TouchSlots t;
  t.fingerDown(1, 10, 10);
  t.fingerDown(2, 20, 20);
  t.latch();
  t.fingerMove(2, 25, 26);
  t.releaseAll();
  eng::InputFrame in = t.latch();
  EXPECT_TRUE(in.touch[0].up);
  EXPECT_EQ(in.touch[0].x, 10);
  EXPECT_TRUE(in.touch[1].up);
  EXPECT_EQ(in.touch[1].x, 25);  // its last move before the release
  t.fingerMove(1, 99, 99);       // the old finger's later events belong to no point
  t.fingerUp(1, 99, 99);
  in = t.latch();
  EXPECT_EQ(heldPoints(in), "");
  EXPECT_FALSE(in.touch[0].up);
}

TEST(WebTouchSlots, EachKeyReleaseIsHandedOutInAFrameOfItsOwn) {
  TouchSlots t;
  t.keyReleased(eng::Key::Back);
  t.keyReleased(eng::Key::Back);
  t.keyReleased(eng::Key::Down);
  eng::InputFrame in = t.latch();
  EXPECT_TRUE(in.backReleased);
  EXPECT_TRUE(in.downReleased);
  EXPECT_FALSE(in.upReleased);
  in = t.latch();
  EXPECT_TRUE(in.backReleased);
  EXPECT_FALSE(in.downReleased);
  EXPECT_FALSE(t.latch().backReleased);
}

}  // namespace

#endif  // NAY_HAVE_WEB_CORE
