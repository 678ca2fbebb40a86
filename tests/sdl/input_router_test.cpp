// SDL's events into the game's touch points and keys: through the letterbox, without SDL's
// made-up events, and kept from the scene while the house interstitial covers it.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/input_router.h"

#include <gtest/gtest.h>

#include "platform/sdl/card_layout.h"

namespace {

using sdl::InputView;

// The width decides the scale: 400/614 is about 0.651, less than 800/1000, so the scene fills the
// window's width and leaves bars above and below.
constexpr double kW = 400, kH = 800;  // window points; the scene is 400 x 651.47 at y 74.27

// SDL gives finger positions as fractions of the window, so window points are divided by its size:
// (200, 10) becomes (0.5, 0.0125). The fixed timestamp gives the first test a known value to find
// again in firstDownMs.
SDL_Event fingerEvent(Uint32 type, double x, double y, SDL_FingerID id = 1,
                      SDL_TouchID device = 3) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = static_cast<float>(x / kW);
  e.tfinger.y = static_cast<float>(y / kH);
  e.tfinger.timestamp = 4321;
  return e;
}

// Mouse positions are whole window points, unlike the finger's fractions, so callers cast and lose
// up to one point, about 1.5 scene pixels.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Only the scancode is filled in; the key symbol stays zero, so these tests hold only while the
// router goes by scancode.
SDL_Event keyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

class Router : public ::testing::Test {
 protected:
  InputView view(bool touchDevice = false) const {
    InputView v;
    v.points = {kW, kH};
    v.scene = common::Letterbox::fit(614, 1000, kW, kH);
    v.touchDevice = touchDevice;
    return v;
  }
  // Window points of a scene pixel.
  common::Point at(double x, double y) const { return view().scene.toTarget({x, y}); }
  // sync() must come before the latch: it is where the router notices that the card came up
  // between events and lifts the held touches. Tests that need firstDownMs latch `touches`
  // directly, as this returns the input alone.
  eng::InputFrame latch() {
    router.sync();
    return touches.latch().input;
  }
  // The clock has to move on between loading and showing, or the interstitial is not ready. It is
  // set to 5000, not advanced, so this suits the first card of a test only.
  void showCard() {
    ads.loadInterstitial();
    now = 5000;
    ads.showInterstitial();
    ASSERT_TRUE(ads.cardShown());
  }

  double now = 0;
  // The ads read the test's own clock, so time passes only when a test changes `now`. `ads` and
  // `touches` stay declared before `router`, which is built from them.
  common::HouseAds ads{[this] { return now; }};
  common::TouchSlots touches;
  sdl::InputRouter router{touches, ads};
};

TEST_F(Router, FingersLandInScenePixelsThroughTheLetterbox) {
  const common::Point p = at(302, 314);
  EXPECT_TRUE(router.handle(fingerEvent(SDL_FINGERDOWN, p.x, p.y), view(true)));
  const common::LatchedFrame f = touches.latch();
  EXPECT_TRUE(f.input.touch[0].down);
  EXPECT_NEAR(f.input.touch[0].x, 302, 0.01);
  EXPECT_NEAR(f.input.touch[0].y, 314, 0.01);
  EXPECT_EQ(f.firstDownMs, 4321u);
  // On the bar above the scene a touch lies above it.
  router.handle(fingerEvent(SDL_FINGERDOWN, 200, 10, 2), view(true));
  // Window y 10 gives (10 - 74.27) / 0.651, about -99. The first finger is still down in slot 0,
  // so this one takes slot 1.
  EXPECT_LT(latch().touch[1].y, 0);
}

TEST_F(Router, TheLeftMouseButtonIsTouchPointZeroWithoutATouchDevice) {
  const common::Point p = at(90, 440);
  router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), static_cast<int>(p.y)),
                view());
  eng::InputFrame in = latch();
  EXPECT_TRUE(in.touch[0].down);
  // The cast turns window point (58.6, 360.9) into (58, 360), which maps back to about (89.0,
  // 438.6); hence a tolerance of 2 here against 0.01 for fingers.
  EXPECT_NEAR(in.touch[0].x, 90, 2);
  EXPECT_NEAR(in.touch[0].y, 440, 2);
  router.handle(mouseButton(SDL_MOUSEBUTTONUP, static_cast<int>(p.x), static_cast<int>(p.y)),
                view());
  EXPECT_TRUE(latch().touch[0].up);
}

TEST_F(Router, OtherButtonsAndTheMouseBesideATouchDeviceAreNoTouch) {
  router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT), view());
  router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), view(true));
  EXPECT_FALSE(latch().touch[0].down);
}

TEST_F(Router, SdlsMadeUpEventsAreDroppedSoNothingCountsTwice) {
  // A finger, and the mouse click SDL makes of it.
  router.handle(fingerEvent(SDL_FINGERDOWN, 100, 300), view());
  // A dropped event still returns true: it was input, though it changes no touch.
  EXPECT_TRUE(router.handle(
      mouseButton(SDL_MOUSEBUTTONDOWN, 100, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), view()));
  // A click, and the touch SDL makes of it.
  router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 300), view());
  router.handle(fingerEvent(SDL_FINGERDOWN, 200, 300, 0, SDL_MOUSE_TOUCHID), view());
  const eng::InputFrame in = latch();
  int down = 0;
  for (const eng::TouchPoint& t : in.touch) down += t.down ? 1 : 0;
  EXPECT_EQ(down, 1);  // the finger; the click found point 0 taken and was no touch
  // The x tells which event won: the finger at 100 gives about 153, the click at 200 would give
  // about 307.
  EXPECT_NEAR(in.touch[0].x, view().scene.toScene({100, 300}).x, 0.01);
}

TEST_F(Router, BackEscapeAndTheArrowsActOnReleaseOnly) {
  const struct {
    Uint32 type;
    SDL_Scancode code;
    Uint8 repeat;
    bool back, up, down;
  } cases[] = {
      {SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 0, false, false, false},
      {SDL_KEYUP, SDL_SCANCODE_ESCAPE, 0, true, false, false},
      {SDL_KEYUP, SDL_SCANCODE_AC_BACK, 0, true, false, false},
      {SDL_KEYUP, SDL_SCANCODE_UP, 0, false, true, false},
      {SDL_KEYUP, SDL_SCANCODE_DOWN, 0, false, false, true},
      {SDL_KEYDOWN, SDL_SCANCODE_DOWN, 0, false, false, false},
      {SDL_KEYUP, SDL_SCANCODE_DOWN, 1, false, false, false},
      {SDL_KEYUP, SDL_SCANCODE_SPACE, 0, false, false, false},
  };
  // Each case latches once, so a release must last one frame only: the back flag set by the
  // AC_BACK case has to be gone when the UP case is checked.
  for (const auto& c : cases) {
    router.handle(keyEvent(c.type, c.code, c.repeat), view());
    const eng::InputFrame in = latch();
    EXPECT_EQ(in.backReleased, c.back) << SDL_GetScancodeName(c.code);
    EXPECT_EQ(in.upReleased, c.up) << SDL_GetScancodeName(c.code);
    EXPECT_EQ(in.downReleased, c.down) << SDL_GetScancodeName(c.code);
  }
}

TEST_F(Router, WhileTheCardIsUpTheSceneGetsNoTouchesAndTheCloseButtonClosesIt) {
  router.handle(fingerEvent(SDL_FINGERDOWN, 100, 300, 1), view());  // held before the card
  // Takes the press into a frame of its own, so the finger is plainly held when the card appears.
  latch();
  showCard();
  const eng::InputFrame lifted = latch();  // the card came up: the held finger leaves
  EXPECT_TRUE(lifted.touch[0].up);
  router.handle(fingerEvent(SDL_FINGERDOWN, 150, 400, 2), view());
  router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 150, 400), view());
  router.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_UP), view());
  router.handle(fingerEvent(SDL_FINGERUP, 150, 400, 2), view());
  eng::InputFrame in = latch();
  for (const eng::TouchPoint& t : in.touch) EXPECT_FALSE(t.held || t.down || t.up);
  EXPECT_FALSE(in.upReleased);
  EXPECT_TRUE(ads.cardShown());  // a tap beside the close button keeps it up

  const sdl::Rect close = sdl::layoutCard(kW, kH).close;
  const double cx = close.x + close.w / 2, cy = close.y + close.h / 2;
  router.handle(fingerEvent(SDL_FINGERDOWN, cx, cy, 3), view());
  EXPECT_TRUE(ads.cardShown());  // it closes on the lift
  router.handle(fingerEvent(SDL_FINGERUP, cx, cy, 3), view());
  EXPECT_FALSE(ads.cardShown());
  // Fingers that were down while the card was up stay off the scene until they lift.
  router.handle(fingerEvent(SDL_FINGERMOTION, 100, 300, 1), view());
  router.handle(fingerEvent(SDL_FINGERUP, 100, 300, 1), view());
  in = latch();
  for (const eng::TouchPoint& t : in.touch) EXPECT_FALSE(t.held || t.down || t.up);
  router.handle(fingerEvent(SDL_FINGERDOWN, 100, 300, 4), view());
  EXPECT_TRUE(latch().touch[0].down);
}

TEST_F(Router, TheBackKeyAndAClickOnCloseAlsoCloseTheCardWithoutReachingTheGame) {
  showCard();
  router.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_AC_BACK), view());
  EXPECT_FALSE(ads.cardShown());
  // The card uses up the key; otherwise one press would close it and also go back in the game.
  EXPECT_FALSE(latch().backReleased);
  ads.loadInterstitial();
  // Moves on from the 5000 that showCard() left, so the second interstitial has time to load.
  now += 5000;
  ads.showInterstitial();
  const sdl::Rect close = sdl::layoutCard(kW, kH).close;
  // The release alone closes the card, with no press sent before it.
  router.handle(
      mouseButton(SDL_MOUSEBUTTONUP, static_cast<int>(close.x + 5), static_cast<int>(close.y + 5)),
      view());
  EXPECT_FALSE(ads.cardShown());
}

TEST_F(Router, OtherEventsAreNotInput) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // False tells the caller that the event was not input and is still its own to handle.
  EXPECT_FALSE(router.handle(e, view()));
  e.type = SDL_QUIT;
  EXPECT_FALSE(router.handle(e, view()));
}

}  // namespace
#endif
