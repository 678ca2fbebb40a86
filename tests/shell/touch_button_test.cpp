// The seven touch-button variants, each on a small probe type in an engine of its own, driven
// frame by frame through the ten touch points.
#include "shell/touch_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

// Runs the touch-button functions in an engine and compares the handler calls of each frame with a
// table. A Rig builds an engine holding two Probes; its frame() turns short text ops into touch
// input, steps the engine and returns what the Probes wrote to the Log they share. Each Probe
// passes its latch and its handlers to the function its Variant picks. Touches and latches carry
// over from one frame to the next, so the frames of a case must run in order. A separate test
// covers a handler that destroys its own control.
enum class Variant { Press, FreePress, Hold, ArmedRelease, Release, Guard, Link };

// Both probes log "<handler><touch index>" into one list per frame, B's calls marked "B:":
// P press, R release, F fire (armed release), U release step (guard), L link handler,
// O link opened.
struct Log {
  std::vector<std::string> calls;
};

class Probe final : public eng::Instance {
 public:
  Probe(Variant v, Log* log) : v_(v), log_(log) {}
  bool refuse = false;  // the press handler leaves the latch open
  // One latch type serves the variants here. Its ii starts at -1 and becomes the touch index in
  // those that track a finger, hence both "P0" and "F-1" in the table.
  game::ArmedLatch latch;

 private:
  void note(const char* what) {
    // Type 1 is O_b, the second type the Rig registers. Touch 0 landing on it is logged as "B:P0",
    // the same on A as "P0".
    log_->calls.push_back((type() == 1 ? std::string("B:") : std::string()) + what +
                          std::to_string(latch.ii));
  }

  void onStep() override {
    switch (v_) {
      case Variant::Press:
        game::pressButton(*this, latch, [this] {
          note("P");
          // Closing the latch is the handler's job. With refuse set it stays open, so a second
          // finger landing in the same frame fires too: "P0" and then "P4".
          if (!refuse) latch.clicked = 1;
        });
        break;
      case Variant::FreePress:
        // The handler closes no latch, so each landing counts: touches 2 and 7 in one frame give
        // "P2" and "P7".
        game::freePressButton(*this, latch, [this] { note("P"); });
        break;
      case Variant::Hold:
        game::holdButton(
            *this, latch,
            [this] {
              note("P");
              latch.clicked = 1;
            },
            [this] {
              note("R");
              latch.clicked = 0;
            });
        break;
      case Variant::ArmedRelease:
        game::armedReleaseButton(
            *this, latch, [](int) {},
            [this] {
              note("F");
              latch.clicked = 1;
            },
            [] {});
        break;
      case Variant::Release:
        game::releaseButton(*this, latch, [this] {
          note("F");
          // Stops a second call in this frame. The probe does not clear it, yet a lift in the next
          // frame must fire again, so releaseButton has to reopen the latch itself.
          latch.clicked = 1;
        });
        break;
      case Variant::Guard:
        game::touchGuard(*this, latch, [this] { note("U"); });
        break;
      case Variant::Link:
        break;
    }
  }

  void onPointerPress() override {
    game::linkButton(latch, [this] {
      note("L");
      latch.clicked = 1;
      // Timer 0 goes off five frames on and reopens the latch. Counting from 0, the case presses
      // in frame 1 and gets "O-1" in frame 6; the press in frame 3 is ignored.
      arm(0, 5);
    });
  }

  void onTimer(int timer) override {
    if (timer != 0) return;
    latch.clicked = 0;
    note("O");
  }

  const Variant v_;
  Log* log_;
};

// Probes are 100 x 100 boxes: A at (0, 0), B at (200, 0).
class Rig {
 public:
  explicit Rig(Variant v) {
    eng::PictureInfo box;
    box.name = "S_box";
    box.width = box.height = 100;
    box.bbox = {0, 0, 100, 100};
    const eng::PictureId pic = pictures_.add(box);
    // The order matters: O_a becomes type 0 and O_b type 1, the numbers used by placed, a() and
    // note().
    for (const char* name : {"O_a", "O_b"}) {
      eng::ObjectType t;
      t.name = name;
      t.picture = pic;
      t.pointerPress = v == Variant::Link;
      // The factory captures this for the address of log_, so a Rig must stay where it was built.
      t.make = [v, this] { return std::make_unique<Probe>(v, &log_); };
      types_.add(std::move(t));
    }
    eng::SceneSpec scene;
    scene.name = "R_test";
    scene.width = scene.height = 400;
    scene.placed = {{0, 0, 0, 1, 1}, {1, 200, 0, 1, 1}};
    engine_ = std::make_unique<eng::Engine>(types_, pictures_, scene, eng::Services{});
    frame({});  // places the probes
  }

  Probe& a() { return static_cast<Probe&>(*engine_->scene().first(0)); }

  // One frame of input: each op is "d<tp> <x>" (down at x), "m<tp> <x>" (moves to x),
  // "u<tp>" (lifted); y is always 50. Returns that frame's calls, A's before B's.
  std::vector<std::string> frame(const std::vector<std::string>& ops) {
    // down and up mark one frame's change and are cleared here; held and the position stay, so a
    // frame with no ops means fingers resting where they were.
    for (eng::TouchPoint& t : in_.touch) t.down = t.up = false;
    for (const std::string& op : ops) {
      const size_t tp = static_cast<size_t>(op[1] - '0');
      eng::TouchPoint& t = in_.touch[tp];
      if (op[0] == 'd' || op[0] == 'm') t.x = std::stod(op.substr(3)), t.y = 50;
      // A move sets no down flag, which is what tells sliding onto a control from landing on it.
      if (op[0] == 'd') t.held = t.down = true;
      if (op[0] == 'u') t.held = false, t.up = true;
    }
    log_.calls.clear();
    engine_->frame(in_);
    return log_.calls;
  }

 private:
  eng::PictureTable pictures_;
  eng::TypeRegistry types_;
  Log log_;
  eng::InputFrame in_;
  // Declared last and so destroyed first, while the log its probes point to still exists.
  std::unique_ptr<eng::Engine> engine_;
};

struct Case {
  const char* name;
  Variant variant;
  bool refuse;
  // Per frame: the touch ops, then the calls expected (x 0-99 is over A, 200-299 over B).
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> frames;
};

class TouchButtons : public ::testing::TestWithParam<Case> {};

TEST_P(TouchButtons, FireAsTheirVariantSays) {
  const Case& c = GetParam();
  Rig rig(c.variant);
  rig.a().refuse = c.refuse;
  for (size_t i = 0; i < c.frames.size(); ++i)
    EXPECT_EQ(rig.frame(c.frames[i].first), c.frames[i].second) << c.name << ", frame " << i;
}

using V = std::vector<std::string>;

// An entry {{}, {}} is a frame with no new input and no calls expected. In
// GuardReleaseStepOnceWhenTheLastFingerLeaves, touch 0 lifts in silence since touch 1 is still
// over A; touch 1 sliding to x 250 then gives "U1", and the empty frame after it gives nothing
// more.
const Case kCases[] = {
    {"PressHeldDoesNotRepeat",
     Variant::Press,
     false,
     {{{"d0 50"}, {"P0"}}, {{}, {}}, {{}, {}}, {{"u0"}, {}}, {{"d0 50"}, {"P0"}}}},
    {"PressSlidingOntoItDoesNothing",
     Variant::Press,
     false,
     {{{"d0 250"}, {"B:P0"}}, {{"m0 50"}, {}}, {{}, {}}, {{"u0"}, {}}}},
    {"PressSecondFingerWhileHeldDoesNothing",
     Variant::Press,
     false,
     {{{"d0 50"}, {"P0"}}, {{"d1 60"}, {}}, {{}, {}}}},
    // The latch follows the last finger that landed: lifting the first one opens nothing,
    // the second one sliding off does.
    {"PressLatchOpensWhenTheLastLandedFingerLeaves",
     Variant::Press,
     false,
     {{{"d0 50"}, {"P0"}}, {{"d1 60"}, {}}, {{"u0"}, {}}, {{"m1 250"}, {}}, {{"d2 70"}, {"P2"}}}},
    {"PressLiftedFingerThenNewLandingFires",
     Variant::Press,
     false,
     {{{"d0 50"}, {"P0"}}, {{"u0"}, {}}, {{"d3 40"}, {"P3"}}}},
    {"PressRefusedLeavesItOpenInTheSameFrame",
     Variant::Press,
     true,
     {{{"d0 50", "d4 60"}, {"P0", "P4"}}, {{"d5 70"}, {"P5"}}}},
    {"FreePressTwoFingersInOneFrameFireTwice",
     Variant::FreePress,
     false,
     {{{"d2 50", "d7 60"}, {"P2", "P7"}}, {{}, {}}, {{"d3 70"}, {"P3"}}}},
    {"HoldSlidingAcrossPressesAndReleasesEachInTurn",
     Variant::Hold,
     false,
     {{{"d0 250"}, {"B:P0"}}, {{"m0 50"}, {"P0", "B:R0"}}, {{}, {}}, {{"m0 250"}, {"R0", "B:P0"}}}},
    {"HoldReleasesOnlyWhenTheLastFingerLeaves",
     Variant::Hold,
     false,
     {{{"d0 50"}, {"P0"}}, {{"d1 60"}, {}}, {{"u0"}, {}}, {{"u1"}, {"R1"}}}},
    {"ArmedReleaseFiresOnLiftOverIt",
     Variant::ArmedRelease,
     false,
     {{{"d0 50"}, {}}, {{}, {}}, {{"u0"}, {"F0"}}}},
    {"ArmedReleaseLiftFromElsewhereDoesNothing",
     Variant::ArmedRelease,
     false,
     {{{"d0 250"}, {}}, {{"m0 50"}, {}}, {{"u0"}, {}}}},
    {"ArmedReleaseLiftFromElsewhereFiresIfAnotherArmedIt",
     Variant::ArmedRelease,
     false,
     {{{"d0 250"}, {}}, {{"m0 50", "d1 60"}, {}}, {{"u0"}, {"F0"}}}},
    {"ArmedReleaseSlidingOffDisarms",
     Variant::ArmedRelease,
     false,
     {{{"d0 50"}, {}}, {{"m0 250"}, {}}, {{"m0 50"}, {}}, {{"u0"}, {}}}},
    {"ArmedReleaseTwoLiftsInOneFrameFireOnce",
     Variant::ArmedRelease,
     false,
     {{{"d0 50", "d1 60"}, {}}, {{"u0", "u1"}, {"F0"}}}},
    {"ReleaseLiftFromElsewhereFires",
     Variant::Release,
     false,
     {{{"d0 250"}, {}}, {{"m0 50"}, {}}, {{"u0"}, {"F-1"}}}},
    {"ReleaseFiresOncePerFrameAndAgainNextFrame",
     Variant::Release,
     false,
     {{{"d0 50", "d1 60", "d2 70"}, {}}, {{"u0", "u1"}, {"F-1"}}, {{"u2"}, {"F-1"}}}},
    {"GuardReleaseStepOnceWhenTheLastFingerLeaves",
     Variant::Guard,
     false,
     {{{"d0 50"}, {}}, {{"d1 60"}, {}}, {{}, {}}, {{"u0"}, {}}, {{"m1 250"}, {"U1"}}, {{}, {}}}},
    {"GuardFingerSlidingFromOneToTheOther",
     Variant::Guard,
     false,
     {{{"d6 250"}, {}}, {{"m6 50"}, {"B:U6"}}, {{"m6 250"}, {"U6"}}, {{"u6"}, {"B:U6"}}}},
    {"LinkOnlyTouchPointZeroAndIgnoredUntilItOpens",
     Variant::Link,
     false,
     {{{"d1 50"}, {}},
      {{"d0 50"}, {"L-1"}},
      {{"u0"}, {}},
      {{"d0 50"}, {}},
      {{"u0"}, {}},
      {{}, {}},
      {{}, {"O-1"}},  // the handler's timer (5 frames) clears the latch
      {{"d0 50"}, {"L-1"}}}},
};

INSTANTIATE_TEST_SUITE_P(Variants, TouchButtons, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

// The handler may destroy its own control: the scan stops there.
TEST(TouchButtonScan, StopsOnceTheOwnerIsDestroyed) {
  eng::PictureTable pictures;
  eng::PictureInfo box;
  box.name = "S_box";
  box.width = box.height = 100;
  box.bbox = {0, 0, 100, 100};
  const eng::PictureId pic = pictures.add(box);
  int presses = 0;
  struct SelfDestroying final : eng::Instance {
    explicit SelfDestroying(int* n) : n_(n) {}
    game::TouchLatch latch;
    // The count lives outside, since the instance is gone when it is read.
    int* n_;
    void onStep() override {
      game::freePressButton(*this, latch, [this] {
        ++*n_;
        destroy();
      });
    }
  };
  eng::TypeRegistry types;
  eng::ObjectType t;
  t.name = "O_self";
  t.picture = pic;
  t.make = [&presses] { return std::make_unique<SelfDestroying>(&presses); };
  types.add(std::move(t));
  eng::SceneSpec scene;
  scene.name = "R_test";
  scene.placed = {{0, 0, 0, 1, 1}};
  eng::Engine engine(types, pictures, scene, eng::Services{});
  eng::InputFrame in;
  // Three landings in one frame. A free press would answer each of them, so a count of 1 shows
  // that destroy() ended the scan after the first.
  for (size_t tp : {0u, 1u, 2u}) in.touch[tp] = {true, true, false, 50, 50};
  engine.frame(in);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(engine.scene().exists(0));
}

}  // namespace
