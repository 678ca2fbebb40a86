// The play/stop button and the music note.
#include <gtest/gtest.h>

#include <algorithm>

#include "loops/loop_fixture.h"

namespace {

using loops_test::kPanelX;
using loops_test::kPanelY;
using loops_test::kPlayStopX;
using loops_test::kPlayStopY;
using loops_test::LoopPanel;
using loops_test::numberedStrings;
using loops_test::sounds;
using testing_game::only;

TEST_F(LoopPanel, PlayStopRightAfterPlayStartsLoopOneAtPriorityTen) {
  EXPECT_EQ(sounds(tapPlayStop()), (std::vector<std::string>{"play snd_ahat_1 10 loop"}));
  EXPECT_EQ(controller().ahatplaying, 1);
  EXPECT_EQ(looks(controller()), "S_numbers_green 1");
  EXPECT_EQ(note().oon, 1);
  EXPECT_EQ(looks(note()), "S_music_note 1");
}

TEST_F(LoopPanel, PlayStopStopsThePlayingLoopBySilencingEveryLoop) {
  tapPlayStop();
  h.run(10);
  EXPECT_EQ(sounds(tapPlayStop()), numberedStrings("stop snd_ahat_", 1, 14));
  EXPECT_EQ(controller().ahatplaying, 0);
  EXPECT_EQ(looks(controller()), "S_numbers_white 1");
  EXPECT_EQ(note().oon, 0);
  EXPECT_EQ(looks(note()), "S_music_note 0");
  EXPECT_EQ(note().x, game::MusicNote::kParkX);
  EXPECT_EQ(note().y, game::MusicNote::kParkY);
  EXPECT_EQ(note().vspeed, 0);
}

TEST_F(LoopPanel, PlayStopWithThePanelOpenRecoloursTheSelectors) {
  openPanel();
  tapSelector(6);
  tapSelector(6);  // loop 6 stopped and current
  tapPlayStop();
  EXPECT_EQ(looks(selector(6)), "S_numbers_green 6");
  EXPECT_EQ(looks(selector(5)), "S_numbers_white 5");
  tapPlayStop();
  for (int k = 1; k <= game::kSelectors; ++k)
    EXPECT_EQ(looks(selector(k)), "S_numbers_white " + std::to_string(k));
}

TEST_F(LoopPanel, PlayStopWorksWithThePanelClosed) {
  openPanel();
  tapSelector(8);
  tapPanel();
  h.run(30);
  ASSERT_EQ(selectorCount(), 0);
  EXPECT_EQ(sounds(tapPlayStop()), numberedStrings("stop snd_ahat_", 1, 14));
  EXPECT_EQ(sounds(tapPlayStop()), (std::vector<std::string>{"play snd_ahat_8 10 loop"}));
}

// No latch: each landing in the frame runs the handler, the first undone by the second.
TEST_F(LoopPanel, TwoFingersLandingTogetherRunThePlayStopButtonTwice) {
  h.down(0, kPlayStopX - 5, kPlayStopY);
  h.down(1, kPlayStopX + 5, kPlayStopY);
  std::vector<std::string> want = {"play snd_ahat_1 10 loop"};
  for (const auto& s : numberedStrings("stop snd_ahat_", 1, 14)) want.push_back(s);
  EXPECT_EQ(sounds(h.run(1)), want);
  EXPECT_EQ(controller().ahatplaying, 0);
  EXPECT_EQ(looks(controller()), "S_numbers_white 1");
  EXPECT_EQ(note().oon, 0);
  h.up(0);
  h.up(1);
  h.run(1);

  tapPlayStop();  // now playing: a stop, then a start again
  h.down(2, kPlayStopX, kPlayStopY - 5);
  h.down(3, kPlayStopX, kPlayStopY + 5);
  want = numberedStrings("stop snd_ahat_", 1, 14);
  want.push_back("play snd_ahat_1 10 loop");
  EXPECT_EQ(sounds(h.run(1)), want);
  EXPECT_EQ(controller().ahatplaying, 1);
}

TEST_F(LoopPanel, HeldFingerDoesNotRepeatButEveryNewLandingCounts) {
  h.down(0, kPlayStopX, kPlayStopY);
  EXPECT_EQ(sounds(h.run(1)).size(), 1u);
  EXPECT_TRUE(sounds(h.run(10)).empty());
  h.down(1, kPlayStopX + 3, kPlayStopY);  // while finger 0 still holds it
  EXPECT_EQ(sounds(h.run(1)), numberedStrings("stop snd_ahat_", 1, 14));
}

// Started, the note rises 6 pixels in 12 frames, then swings 12 pixels down and up in legs of
// 24 frames about the point where it started.
TEST_F(LoopPanel, MusicNoteBobsAboutWhereItStartedWhileALoopPlays) {
  tapPlayStop();
  std::vector<double> ys = {note().y};
  for (int i = 0; i < 96; ++i) {
    h.run(1);
    ys.push_back(note().y);
  }
  const double park = game::MusicNote::kParkY;
  EXPECT_NEAR(ys[0], park - 0.5, 1e-9);
  EXPECT_NEAR(ys[11], park - 6, 1e-9);  // top of the first leg
  EXPECT_NEAR(ys[35], park + 6, 1e-9);  // bottom
  EXPECT_NEAR(ys[59], park - 6, 1e-9);  // top
  EXPECT_NEAR(ys[83], park + 6, 1e-9);  // bottom again, 48 frames after the first
  EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), park - 6, 1e-9);
  EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()), park + 6, 1e-9);
  EXPECT_EQ(note().x, game::MusicNote::kParkX);
}

class GatedPlayStop : public LoopPanel {
 protected:
  GatedPlayStop() : LoopPanel(0) {}
  void SetUp() override {
    LoopPanel::SetUp();
    h.run(300);  // the poller has the next interstitial ready
  }
  void openGate() {
    h.globals().adlimit = 0;
    h.globals().adshowtime = -30;
  }
};

// The gate comes first when stopping, after the colour when starting; the loop call is last.
TEST_F(GatedPlayStop, BothWaysRunTheInterstitialGateBeforeTheLoopCalls) {
  openGate();
  auto ev = tapPlayStop();
  std::vector<std::string> got;
  for (const auto& e : ev)
    if (e.s("ev") == "ad" || e.s("ev") == "play") got.push_back(testing_game::brief(e));
  EXPECT_EQ(got, (std::vector<std::string>{"ad show", "play snd_ahat_1 10 loop"}));
  h.run(300);
  openGate();
  ev = tapPlayStop();
  got.clear();
  for (const auto& e : ev)
    if (e.s("ev") == "ad" || e.s("ev") == "stop") got.push_back(testing_game::brief(e));
  std::vector<std::string> want = {"ad show"};
  for (const auto& s : numberedStrings("stop snd_ahat_", 1, 14)) want.push_back(s);
  EXPECT_EQ(got, want);
}

}  // namespace
