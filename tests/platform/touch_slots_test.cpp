// Fingers, the mouse and keys latched into frames, for the window and the page alike: lowest
// free touch point, the eleventh finger, a tap within one frame, the mouse only where there is
// no touch, lifting everything when the scene is covered.
#include "platform/common/touch_slots.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::FingerKey;
using common::TouchSlots;

FingerKey finger(int id) {
  return {5, id};
}

// "held/down/up x,y" of one touch point, e.g. "HD 10,20"; "-" when idle.
std::string state(const eng::TouchPoint& t) {
  if (!t.held && !t.down && !t.up) return "-";
  std::string s;
  if (t.held) s += "H";
  if (t.down) s += "D";
  if (t.up) s += "U";
  return s + " " + std::to_string(static_cast<int>(t.x)) + "," +
         std::to_string(static_cast<int>(t.y));
}

// The first `n` touch points of a frame.
std::string frameOf(const eng::InputFrame& in, int n = 3) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " | " : "") + state(in.touch[static_cast<size_t>(i)]);
  return s;
}

TEST(TouchSlots, EachNewFingerTakesTheLowestFreeTouchPoint) {
  TouchSlots l;
  l.fingerDown(finger(10), 1, 1, 0);
  l.fingerDown(finger(11), 2, 2, 0);
  l.fingerDown(finger(12), 3, 3, 0);
  EXPECT_EQ(frameOf(l.latch().input), "HD 1,1 | HD 2,2 | HD 3,3");
  l.fingerUp(finger(11), 2, 2);
  EXPECT_EQ(frameOf(l.latch().input), "H 1,1 | U 2,2 | H 3,3");
  l.fingerDown(finger(13), 4, 4, 0);  // point 1 is free again
  EXPECT_EQ(frameOf(l.latch().input), "H 1,1 | HD 4,4 | H 3,3");
}

TEST(TouchSlots, AnEleventhFingerIsIgnoredWithEverythingItDoes) {
  TouchSlots l;
  for (int i = 0; i < 10; ++i) l.fingerDown(finger(i), i, 0, 0);
  l.fingerDown(finger(99), 500, 500, 0);
  l.latch();
  l.fingerMove(finger(99), 600, 600);
  l.fingerUp(finger(99), 600, 600);
  const eng::InputFrame in = l.latch().input;
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(state(in.touch[static_cast<size_t>(i)]), "H " + std::to_string(i) + ",0");
  // Once one of the ten lifts, a new finger gets its point; the ignored one never does.
  l.fingerUp(finger(4), 4, 0);
  l.latch();
  l.fingerUp(finger(99), 1, 1);
  l.fingerDown(finger(20), 70, 70, 0);
  EXPECT_EQ(state(l.latch().input.touch[4]), "HD 70,70");
}

TEST(TouchSlots, ATapBetweenTwoFramesGoesDownInOneAndUpInTheNext) {
  TouchSlots l;
  l.fingerDown(finger(1), 90, 440, 0);
  l.fingerMove(finger(1), 92, 441);
  l.fingerUp(finger(1), 93, 442);
  EXPECT_EQ(frameOf(l.latch().input, 1), "HD 92,441");
  EXPECT_EQ(frameOf(l.latch().input, 1), "U 93,442");
  EXPECT_EQ(frameOf(l.latch().input, 1), "-");
}

// In use from the first event of a touch until its lift has been handed out: the page's
// frame loop stays on the display's frames meanwhile.
TEST(TouchSlots, InUseFromATouchUntilItsLiftIsHandedOut) {
  TouchSlots l;
  EXPECT_FALSE(l.inUse());
  l.fingerDown(finger(1), 5, 5, 0);
  EXPECT_TRUE(l.inUse());  // waiting
  l.latch();
  EXPECT_TRUE(l.inUse());  // held
  l.fingerUp(finger(1), 5, 5);
  EXPECT_TRUE(l.inUse());
  l.latch();
  l.latch();
  EXPECT_FALSE(l.inUse());
  l.keyReleased(eng::Key::Back);
  EXPECT_TRUE(l.inUse());
  l.latch();
  EXPECT_FALSE(l.inUse());

  TouchSlots m;  // the mouse, where no finger has been seen
  m.mouseDown(1, 1);
  m.latch();
  EXPECT_TRUE(m.inUse());
  m.mouseUp(1, 1);
  m.latch();
  m.latch();
  EXPECT_FALSE(m.inUse());
}

TEST(TouchSlots, ANewFingerDoesNotWaitBehindTheLiftOfAnOldOne) {
  TouchSlots l;
  l.fingerDown(finger(1), 10, 10, 0);
  l.latch();
  l.fingerUp(finger(1), 10, 10);
  l.fingerDown(finger(2), 20, 20, 0);  // lands before point 0's lift has been handed out
  EXPECT_EQ(frameOf(l.latch().input, 2), "U 10,10 | HD 20,20");
}

TEST(TouchSlots, MovesKeepTheLastPositionAndALiftIsWhereTheFingerLeft) {
  TouchSlots l;
  l.fingerDown(finger(1), 10, 10, 0);
  l.latch();
  l.fingerMove(finger(1), 11, 11);
  l.fingerMove(finger(1), 12, 12);
  EXPECT_EQ(frameOf(l.latch().input, 1), "H 12,12");
  l.fingerMove(finger(1), 13, 13);
  l.fingerUp(finger(1), 14, 14);
  EXPECT_EQ(frameOf(l.latch().input, 1), "U 14,14");
}

TEST(TouchSlots, TheMouseIsTouchPointZeroAndNoClickIsLost) {
  TouchSlots l;
  l.mouseDown(5, 5, 0);
  l.mouseUp(5, 5);
  l.mouseDown(6, 6, 0);  // a double click within one frame
  l.mouseUp(6, 6);
  EXPECT_EQ(frameOf(l.latch().input, 1), "HD 5,5");
  EXPECT_EQ(frameOf(l.latch().input, 1), "U 5,5");
  EXPECT_EQ(frameOf(l.latch().input, 1), "HD 6,6");
  EXPECT_EQ(frameOf(l.latch().input, 1), "U 6,6");
  l.mouseMove(9, 9);  // moving with the button up is no touch
  EXPECT_EQ(frameOf(l.latch().input, 1), "-");
}

// The mouse events a platform makes up from a tap must not count twice.
TEST(TouchSlots, TheMouseIsNoTouchOnceAFingerHasBeenSeenOrTheDeviceHasTouch) {
  TouchSlots touched;
  touched.fingerDown(finger(1), 10, 10, 0);
  touched.mouseDown(50, 50, 0);
  touched.mouseMove(60, 60);
  EXPECT_EQ(frameOf(touched.latch().input, 2), "HD 10,10 | -");
  touched.fingerUp(finger(1), 10, 10);
  touched.mouseUp(60, 60);
  EXPECT_EQ(frameOf(touched.latch().input, 2), "U 10,10 | -");
  touched.mouseDown(30, 40, 0);  // after the finger is gone too
  EXPECT_EQ(frameOf(touched.latch().input, 1), "-");

  TouchSlots touchDevice;
  touchDevice.setTouchDevice();
  touchDevice.mouseDown(30, 40, 0);
  EXPECT_EQ(frameOf(touchDevice.latch().input, 1), "-");
}

TEST(TouchSlots, ReleaseAllLiftsEveryTouchAndForgetsTheFingersBehindThem) {
  TouchSlots l;
  l.fingerDown(finger(1), 10, 10, 0);
  l.fingerDown(finger(2), 20, 20, 0);
  l.latch();
  l.fingerMove(finger(2), 25, 25);
  l.releaseAll();
  EXPECT_EQ(frameOf(l.latch().input, 2), "U 10,10 | U 25,25");
  // Their later moves and lifts are not the scene's; new fingers are.
  l.fingerMove(finger(1), 30, 30);
  l.fingerUp(finger(2), 40, 40);
  l.fingerDown(finger(3), 50, 50, 0);
  EXPECT_EQ(frameOf(l.latch().input, 2), "HD 50,50 | -");
}

TEST(TouchSlots, ReleaseAllOfATouchNotYetHandedOutStillShowsItsDownFirst) {
  TouchSlots l;
  l.fingerDown(finger(1), 10, 10, 0);
  l.releaseAll();
  EXPECT_EQ(frameOf(l.latch().input, 1), "HD 10,10");
  EXPECT_EQ(frameOf(l.latch().input, 1), "U 10,10");
}

TEST(TouchSlots, KeyReleasesAreHandedOutOnePerFrameEach) {
  TouchSlots l;
  l.keyReleased(eng::Key::Back);
  l.keyReleased(eng::Key::Back);
  l.keyReleased(eng::Key::Up);
  l.keyReleased(eng::Key::Down);
  eng::InputFrame a = l.latch().input;
  EXPECT_TRUE(a.backReleased && a.upReleased && a.downReleased);
  eng::InputFrame b = l.latch().input;
  EXPECT_TRUE(b.backReleased);
  EXPECT_FALSE(b.upReleased || b.downReleased);
  EXPECT_FALSE(l.latch().input.backReleased);
}

TEST(TouchSlots, TheFrameCarriesTheEarliestDownTimeAndThePointerPress) {
  TouchSlots l;
  l.fingerDown(finger(1), 1, 1, 1200);
  l.fingerDown(finger(2), 2, 2, 1190);
  const common::LatchedFrame f = l.latch();
  ASSERT_TRUE(f.firstDownMs.has_value());
  EXPECT_EQ(*f.firstDownMs, 1190u);
  EXPECT_TRUE(f.input.pointerPressed());
  const common::LatchedFrame g = l.latch();
  EXPECT_FALSE(g.firstDownMs.has_value());
  EXPECT_FALSE(g.input.pointerPressed());
}

TEST(TouchSlots, ARepeatedDownOfAHeldFingerTakesNoSecondPoint) {
  TouchSlots l;
  l.fingerDown(finger(1), 1, 1, 0);
  l.fingerDown(finger(1), 1, 1, 0);
  EXPECT_EQ(frameOf(l.latch().input, 2), "HD 1,1 | -");
}

}  // namespace

// A platform not ready for touches (the page, until its sounds are in) hands the game frames
// with nothing new: held fingers stay held where they were, and whatever comes meanwhile (a
// tap, a lift, a key) waits, in order, losing nothing, for the latches that follow.
TEST(TouchSlots, TouchesHeldBackWaitInOrderAndLoseNothing) {
  TouchSlots l;
  l.fingerDown(finger(1), 10, 10, 0);
  EXPECT_EQ(frameOf(l.latch().input), "HD 10,10 | - | -");
  EXPECT_FALSE(l.waiting());
  // Held back: a move and a lift of the held finger, a whole tap of a second, the back key.
  l.fingerMove(finger(1), 12, 14);
  l.fingerUp(finger(1), 12, 14);
  l.fingerDown(finger(2), 50, 60, 0);
  l.fingerUp(finger(2), 51, 61);
  l.keyReleased(eng::Key::Back);
  EXPECT_TRUE(l.waiting());
  for (int i = 0; i < 3; ++i) {
    const eng::InputFrame quiet = l.unchanged();
    EXPECT_EQ(frameOf(quiet), "H 10,10 | - | -");
    EXPECT_FALSE(quiet.backReleased);
  }
  // Ready: each change in its own frame, as if it had come now.
  const eng::InputFrame first = l.latch().input;
  EXPECT_EQ(frameOf(first), "U 12,14 | HD 50,60 | -");
  EXPECT_TRUE(first.backReleased);
  EXPECT_EQ(frameOf(l.latch().input), "- | U 51,61 | -");
  EXPECT_FALSE(l.waiting());
  EXPECT_EQ(frameOf(l.latch().input), "- | - | -");
}
