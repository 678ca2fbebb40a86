// The fourteen loop selectors: start, stop, colours, the current loop and the music note.
#include <gtest/gtest.h>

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

// "stop snd_ahat_1" ... "stop snd_ahat_14" and then the selector's loop at priority 1.
std::vector<std::string> silenceAllThenPlay(int k) {
  // The stops are expected for all fourteen loops in number order, whether or not they play, and
  // include loop k itself just before it starts.
  std::vector<std::string> want = numberedStrings("stop snd_ahat_", 1, 14);
  want.push_back("play snd_ahat_" + std::to_string(k) + " 1 loop");
  return want;
}

// Starts each test on the playing screen with the panel open and all selectors present. The fill
// setting is passed on so that a derived fixture can have interstitials ready.
class Selectors : public LoopPanel {
 protected:
  explicit Selectors(int adFill = headless::ScriptedAds::kNever) : LoopPanel(adFill) {}
  void SetUp() override {
    // The base set-up must come first: it presses play, and on the title screen the panel button
    // is locked.
    LoopPanel::SetUp();
    openPanel();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // selectors being there.
    ASSERT_EQ(selectorCount(), 14);
  }
  // Which selectors are green, as their numbers; every one must show its own frame.
  std::vector<int> green() {
    std::vector<int> out;
    for (int k = 1; k <= game::kSelectors; ++k) {
      const eng::Instance* s = selector(k);
      // An ASSERT macro cannot be used in a function that returns a value, so a missing selector
      // is recorded as a failure and skipped before its pointer is used.
      if (s == nullptr) {
        ADD_FAILURE() << "no selector " << k;
        continue;
      }
      // The number is the frame and the colour is the picture, so recolouring a selector must
      // leave its frame at k.
      EXPECT_EQ(static_cast<int>(s->frame), k);
      if (pictureName(*s) == "S_numbers_green") out.push_back(k);
    }
    return out;
  }
};

// No loop is stopped between rounds, so from the second round on each press also takes over from a
// playing loop: pressing 2 must leave 2 as the only green one.
TEST_F(Selectors, EveryKindOfSelectorStartsItsOwnLoop) {
  for (int k = 1; k <= game::kSelectors; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sounds(tapSelector(k)), silenceAllThenPlay(k));
    EXPECT_EQ(controller().ahatplaying, k);
    EXPECT_EQ(looks(controller()), "S_numbers_green " + std::to_string(k));
    EXPECT_EQ(green(), std::vector<int>{k});
    const auto* s = static_cast<game::Selector*>(selector(k));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->thisisnumber, k);
  }
}

TEST_F(Selectors, SecondPressStopsItsLoopAndParksTheNote) {
  tapSelector(7);
  // The wait has to end with the note away from its park, which it crosses on every full swing;
  // otherwise the parking below would prove nothing.
  h.run(20);
  EXPECT_EQ(looks(note()), "S_music_note 1");
  EXPECT_NE(note().y, game::MusicNote::kParkY);
  // A selector stops just its own loop, with one call, where the play/stop button sends fourteen.
  EXPECT_EQ(sounds(tapSelector(7)), (std::vector<std::string>{"stop snd_ahat_7"}));
  EXPECT_EQ(controller().ahatplaying, 0);
  EXPECT_EQ(looks(controller()), "S_numbers_white 7");
  EXPECT_TRUE(green().empty());
  EXPECT_EQ(note().oon, 0);
  EXPECT_EQ(looks(note()), "S_music_note 0");
  EXPECT_EQ(note().x, game::MusicNote::kParkX);
  EXPECT_EQ(note().y, game::MusicNote::kParkY);
  h.run(60);  // the note's armed timer runs out without effect
  EXPECT_EQ(note().y, game::MusicNote::kParkY);
  EXPECT_EQ(note().vspeed, 0);
}

TEST_F(Selectors, AnotherSelectorTakesOverAndTheNoteRestartsFromItsPark) {
  tapSelector(9);
  h.run(30);  // the note is 6 pixels above its park on the way down
  EXPECT_EQ(sounds(tapSelector(3)), silenceAllThenPlay(3));
  EXPECT_EQ(green(), std::vector<int>{3});
  EXPECT_EQ(looks(controller()), "S_numbers_green 3");
  EXPECT_EQ(controller().ahatplaying, 3);
  EXPECT_EQ(note().x, game::MusicNote::kParkX);
  // Screen y grows downwards, so half a pixel less than the park, with a negative speed, means the
  // note is rising again.
  EXPECT_NEAR(note().y, game::MusicNote::kParkY - 0.5, 1e-9);  // one frame of its new swing
  EXPECT_LT(note().vspeed, 0);
}

// The first press starts loop 5 and the second stops it, but the controller keeps 5 as its number.
// The play/stop button then starts that loop at its own priority, 10 instead of the selector's 1.
TEST_F(Selectors, StoppedLoopIsTheCurrentOneForThePlayStopButton) {
  tapSelector(5);
  tapSelector(5);
  EXPECT_EQ(looks(controller()), "S_numbers_white 5");
  EXPECT_EQ(sounds(tapPlayStop()), (std::vector<std::string>{"play snd_ahat_5 10 loop"}));
  EXPECT_EQ(green(), std::vector<int>{5});
  EXPECT_EQ(looks(controller()), "S_numbers_green 5");
}

TEST_F(Selectors, LoopStartedByThePlayStopButtonStopsAtItsSelector) {
  tapPlayStop();  // the current loop is still 1
  EXPECT_EQ(green(), std::vector<int>{1});
  EXPECT_EQ(sounds(tapSelector(1)), (std::vector<std::string>{"stop snd_ahat_1"}));
  EXPECT_EQ(controller().ahatplaying, 0);
  EXPECT_TRUE(green().empty());
}

// The selector asks the sound, not the controller, whether its loop plays.
TEST_F(Selectors, CopyOfItsLoopPlayingHoweverStartedIsStopped) {
  // This starts the loop without a press on any control. A selector that went by the controller's
  // state would silence all loops and start loop 4 instead of stopping it.
  game::play(h.engine(), game::loopSound(4), 0, true);
  h.run(1);
  EXPECT_EQ(sounds(tapSelector(4)), (std::vector<std::string>{"stop snd_ahat_4"}));
}

TEST_F(Selectors, ClosingLeavesTheLoopPlayingAndReopeningShowsItGreen) {
  tapSelector(12);
  h.run(5);
  auto ev = tapPanel();
  // Events are gathered over the whole fade-out, because the selectors are removed only in the
  // frame after the tap and a stop could come with them.
  for (const auto& e : h.run(40)) ev.push_back(e);
  EXPECT_TRUE(only(ev, "stop").empty());
  EXPECT_EQ(selectorCount(), 0);
  EXPECT_EQ(controller().ahatplaying, 12);
  EXPECT_EQ(looks(controller()), "S_numbers_green 12");
  EXPECT_EQ(note().oon, 1);
  EXPECT_NE(note().vspeed, 0);
  openPanel();
  // The earlier selectors were destroyed, so the green has to be worked out afresh for the new
  // ones.
  EXPECT_EQ(green(), std::vector<int>{12});
}

// If the second landing counted as well, it would find loop 2 playing and add a "stop snd_ahat_2"
// after the start.
TEST_F(Selectors, TwoFingersLandingTogetherPressOnce) {
  const game::SelectorPlace at = game::selectorPlace(2);
  h.down(0, at.x - 5, at.y);
  h.down(1, at.x + 5, at.y);
  EXPECT_EQ(sounds(h.run(1)), silenceAllThenPlay(2));
  h.up(0);
  EXPECT_TRUE(sounds(h.run(5)).empty());  // finger 1 still holds the latch
  h.up(1);
  h.run(1);
  // With both fingers lifted the latch is free again, so this tap counts and stops the loop.
  EXPECT_EQ(sounds(tapSelector(2)), (std::vector<std::string>{"stop snd_ahat_2"}));
}

class GatedSelectors : public Selectors {
 protected:
  GatedSelectors() : Selectors(0) {}
};

// A gate run here would show the interstitial that is ready.
TEST_F(GatedSelectors, PressClearsTheCapAndOffersNoInterstitial) {
  h.run(300);
  // The cap starts at 1 so that its clearing to 0 can be seen.
  h.globals().adlimit = 1;
  h.globals().adshowtime = -30;
  auto ev = tapSelector(6);
  EXPECT_EQ(h.globals().adlimit, 0);
  // The second tap stops loop 6, so both the starting and the stopping press are covered.
  for (const auto& e : tapSelector(6)) ev.push_back(e);
  EXPECT_EQ(h.globals().adlimit, 0);
  // Other ad events, such as loads, may occur; only a show is ruled out.
  for (const auto& e : only(ev, "ad")) EXPECT_NE(e.s("op"), "show");
  EXPECT_EQ(h.ads.interstitialStatus(), "Ready");
}

}  // namespace
