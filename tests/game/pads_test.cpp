// The 24 pads: the hold scan, press, release, hold rings, row counters and nay swell.
#include <gtest/gtest.h>

#include "pads/pad.h"
#include "pads/pad_table.h"
#include "support/harness.h"

namespace {

using testing_game::Harness;
using testing_game::Value;
using testing_game::briefs;
using testing_game::only;

// Sound, gain and ring events, and the frame they came in.
std::vector<std::string> timeline(const std::vector<Value>& ev) {
  std::vector<std::string> out;
  for (const Value& e : ev) {
    const std::string k = e.s("ev");
    if (k == "play" || k == "stop" || k == "gain" || k == "ring" || k == "create" ||
        k == "destroy")
      out.push_back(std::to_string(static_cast<long>(e.n("f"))) + " " + testing_game::brief(e));
  }
  return out;
}

class Pads : public ::testing::Test {
 protected:
  void SetUp() override {
    // Play is created at scene start, inside the first frame, so that frame has to run before
    // anything can press it.
    h.run(1);
    h.pressPlay();
    h.run(1);
  }
  double nayScale(int row) { return h.find(game::kPadRows[row].nay)->xscale; }
  Harness h;
};

TEST_F(Pads, HeldPadPlaysRingsEveryThirtyFramesAndFadesOnRelease) {
  // The number of the next frame to run, so offset 0 below is the frame that sees the press.
  const long f0 = h.frame();
  h.down(0, 90, 440);  // O_click_a2
  // These are offsets 0 to 79, so the lift is seen at 80. The next hold ring would be due at 90,
  // inside the 40 frames that follow; its absence shows that the release ended the hold.
  auto ev = h.run(80);
  h.up(0);
  const auto rel = h.run(40);
  ev.insert(ev.end(), rel.begin(), rel.end());
  const auto at = [&](long d, const std::string& s) { return std::to_string(f0 + d) + " " + s; };
  EXPECT_EQ(timeline(ev), (std::vector<std::string>{
                              at(0, "stop snd_a2"),
                              at(0, "gain snd_a2 1 0"),
                              at(0, "ring 90 440 255,255,0"),
                              at(0, "play snd_a2 1"),
                              at(30, "ring 90 440 255,255,0"),
                              at(60, "ring 90 440 255,255,0"),
                              at(80, "gain snd_a2 0 500"),
                          }));
  EXPECT_EQ(h.globals().backsize1, 0);
  EXPECT_NEAR(nayScale(0), 1, 1e-9);
}

TEST_F(Pads, PressSwellsTheRowsNayAndCountsTheRow) {
  h.down(0, 235, 620);  // O_click_b4
  const auto ev = h.run(1);
  EXPECT_EQ(briefs(only(ev, "ring")), (std::vector<std::string>{"ring 235 620 255,21,21"}));
  EXPECT_EQ(h.globals().backsize2, 1);
  EXPECT_NEAR(nayScale(1), 1.03, 1e-9);
  EXPECT_NEAR(h.find(assets::Obj::O_nay_2)->yscale, 1.01, 1e-9);
  EXPECT_NEAR(nayScale(0), 1, 1e-9);
  // The press was offset 0 and these are 1 to 29, so the single frame after them is offset 30, the
  // first hold ring. In this row its colour differs from the press ring's.
  h.run(29);
  EXPECT_EQ(briefs(only(h.run(1), "ring")), (std::vector<std::string>{"ring 235 620 255,0,0"}));
}

TEST_F(Pads, SlidingOntoTheNeighbourReleasesAndPressesInOneFrame) {
  h.down(0, 380, 530);  // O_click_c3
  h.run(5);
  h.move(0, 380, 620);  // onto O_click_c4
  const auto ev = h.run(1);
  // The release of c3 comes before the press of c4 in the same frame, and the row's count ends at
  // 1, not 2.
  EXPECT_EQ(briefs(ev), (std::vector<std::string>{"gain snd_c3 0 500", "stop snd_c4",
                                                  "gain snd_c4 1 0", "ring 380 620 0,255,0",
                                                  "play snd_c4 1"}));
  EXPECT_EQ(h.globals().backsize3, 1);
  EXPECT_NEAR(nayScale(2), 1.03, 1e-9);
}

TEST_F(Pads, TwoFingersOnOnePadPressOnceReleaseWhenBothLeaveAndRingTwice) {
  h.down(0, 525, 710);  // O_click_d5
  h.down(1, 530, 715);
  auto ev = h.run(1);
  EXPECT_EQ(only(ev, "play", "snd_d5").size(), 1u);
  ev = h.run(30);
  EXPECT_EQ(only(ev, "ring").size(), 2u);  // one per finger at the hold timer
  h.up(0);
  ev = h.run(3);
  EXPECT_TRUE(only(ev, "gain").empty());
  // Pads are numbered from 0, six to a row, so d5 is 3 * 6 + 4 = 22. Its latch stays at 1 while
  // the second finger remains.
  EXPECT_EQ(game::pad(h.engine(), 22).latch.clicked, 1);
  h.up(1);
  ev = h.run(1);
  EXPECT_EQ(briefs(only(ev, "gain")), (std::vector<std::string>{"gain snd_d5 0 500"}));
}

TEST_F(Pads, PressingAFadingPadCutsItAndStartsAtFullGain) {
  h.down(0, 90, 620);
  h.run(10);
  h.up(0);
  h.run(5);
  h.down(0, 90, 620);
  const auto ev = h.run(1);
  // The old voice is stopped and the gain set back to 1 before the new play, so the fade begun
  // five frames earlier does not carry over.
  EXPECT_EQ(briefs(ev), (std::vector<std::string>{"stop snd_a4", "gain snd_a4 1 0",
                                                  "ring 90 620 255,255,0", "play snd_a4 1"}));
}

TEST_F(Pads, HoldingLongerThanTheSampleStopsTheRingsButKeepsTheSwell) {
  // 45 falls between the hold rings due at 30 and 60, so just the first is drawn. The 200 frames
  // below leave time for later ones to show up if the length were ignored.
  h.audio.lengths[assets::snd(assets::Snd::snd_b2)] = 45;
  h.down(0, 235, 440);
  auto ev = h.run(200);
  EXPECT_EQ(only(ev, "ring").size(), 2u);  // the press and the hold ring at 30; none at 60
  EXPECT_NEAR(nayScale(1), 1.03, 1e-9);
  h.up(0);
  h.run(1);
  EXPECT_NEAR(nayScale(1), 1, 1e-9);
}

TEST_F(Pads, NayStaysSwollenUntilTheLastPadOfItsRowIsReleased) {
  h.down(0, 380, 440);
  h.down(1, 380, 800);
  h.run(2);
  EXPECT_EQ(h.globals().backsize3, 2);
  h.up(0);
  h.run(1);
  EXPECT_EQ(h.globals().backsize3, 1);
  EXPECT_NEAR(nayScale(2), 1.03, 1e-9);
  h.up(1);
  h.run(1);
  EXPECT_EQ(h.globals().backsize3, 0);
  EXPECT_NEAR(nayScale(2), 1, 1e-9);
}

TEST_F(Pads, RowResetBringsAStrayCounterAndNayBackToRest) {
  // No finger is down, so this count has no pad behind it; one frame must clear both it and the
  // scale.
  h.globals().backsize4 = 3;
  game::setNayScale(h.engine(), 3, 1.025, 1.01);
  h.run(1);
  EXPECT_EQ(h.globals().backsize4, 0);
  EXPECT_NEAR(nayScale(3), 1, 1e-9);
}

TEST_F(Pads, FingerSlidingAcrossAPadRowPressesAndReleasesEachInTurn) {
  h.down(0, 90, 440);
  h.run(1);
  std::vector<std::string> plays;
  for (const double y : {530.0, 620.0, 710.0, 800.0}) {
    // The press on a2 came before the list began, so it is not in it. Each move releases one pad
    // and presses the next, which leaves the count at 1.
    h.move(0, 90, y);
    for (const auto& e : only(h.run(1), "play")) plays.push_back(e.s("snd"));
  }
  EXPECT_EQ(plays, (std::vector<std::string>{"snd_a3", "snd_a4", "snd_a5", "snd_a6"}));
  EXPECT_EQ(h.globals().backsize1, 1);
}

TEST_F(Pads, NoDotsWithoutAWritingStick) {
  h.down(0, 90, 440);
  auto ev = h.run(40);
  h.up(0);
  const auto rel = h.run(2);
  ev.insert(ev.end(), rel.begin(), rel.end());
  EXPECT_TRUE(only(ev, "create").empty());
}

}  // namespace
