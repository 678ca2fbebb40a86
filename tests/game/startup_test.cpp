// Start-up, the title screen and the Play action.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

using testing_game::Harness;
using testing_game::briefs;
using testing_game::only;

TEST(Startup, FirstFrameStartsTheSceneInOrder) {
  Harness h;
  const auto ev = h.run(1);
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev[0].s("ev"), "scene");
  EXPECT_EQ(ev[0].s("name"), "R_nay");
  EXPECT_EQ(ev[0].n("w"), 614);
  // Placed instances first, then game start (ads), then scene start (music, Play button).
  std::vector<std::string> tail;
  // Once set, the flag stays set, so the tail holds everything from the first ad event on, and an
  // event out of place there fails the comparison.
  bool afterPlacements = false;
  for (const auto& e : ev) {
    if (e.s("ev") == "ad") afterPlacements = true;
    if (afterPlacements) tail.push_back(testing_game::brief(e));
  }
  EXPECT_EQ(tail, (std::vector<std::string>{"ad start", "ad load", "play music_mm 1 loop",
                                            "create O_play 302 314"}));
  // The gate wants strictly more than 30 seconds since this time, so -30 lets it open as soon as
  // the clock is past 0.
  EXPECT_EQ(h.globals().adshowtime, -30);
  EXPECT_EQ(h.globals().thewait, 16);
  EXPECT_EQ(h.globals().sbl, 2);
  EXPECT_EQ(only(ev, "create", "O_click_d6").size(), 1u);
}

TEST(Startup, PlayFiresOnReleaseAndBuildsThePlayingScreen) {
  Harness h;
  h.run(10);
  h.down(0, 302, 314);
  auto ev = h.run(1);
  EXPECT_EQ(briefs(only(ev, "play")), (std::vector<std::string>{"play snd_click_a 0"}));
  EXPECT_NEAR(h.find(assets::Obj::O_nay_button)->xscale, 0.9, 1e-9);
  h.run(5);
  h.up(0);
  ev = h.run(1);
  // Compared with the frame's whole event list, unfiltered, so an extra event or a changed order
  // fails, among the destroys too.
  std::vector<std::string> want = {"ad banner_add", "ad banner_move", "stop music_mm",
                                   "play snd_click 1"};
  for (const char* o : {"O_nay_button", "O_vornak", "O_more_games", "O_kestrin_icon",
                        "O_kestrin_txt", "O_kestrin_circle", "O_morvic_icon", "O_morvic_txt",
                        "O_morvic_circle", "O_selk_icon", "O_selk_txt", "O_selk_circle",
                        "O_dravi_icon", "O_dravi_txt", "O_dravi_click", "O_store_badge", "O_play"})
    want.push_back(std::string("destroy ") + o);
  EXPECT_EQ(briefs(ev), want);
  EXPECT_TRUE(h.find(assets::Obj::O_nay_1)->visible);
  const auto move = only(ev, "ad");
  // Index 0 is the banner_add and 1 the banner_move: x is 307 - 160 = 147 and y is 950.
  EXPECT_EQ(move[1].n("x"), 614 / 2 - 160);
  EXPECT_EQ(move[1].n("y"), 1000 - 50);
}

TEST(Startup, TouchSlidingOffPlayCancelsWithTheCancelCue) {
  Harness h;
  h.run(3);
  h.down(0, 302, 314);
  h.run(1);
  // Leaving Play disarms it at once: the cue and the full-size button come in the frame of the
  // move, with the finger still down.
  h.move(0, 302, 600);
  auto ev = h.run(1);
  EXPECT_EQ(briefs(only(ev, "play")), (std::vector<std::string>{"play snd_click_b 0"}));
  EXPECT_NEAR(h.find(assets::Obj::O_nay_button)->xscale, 1, 1e-9);
  h.move(0, 302, 314);  // back over Play and lifted there: not armed any more
  h.run(1);
  h.up(0);
  ev = h.run(2);
  EXPECT_TRUE(only(ev, "destroy", "O_play").empty());
}

TEST(Startup, UpOverPlayWithoutArmingDoesNothingButAnotherArmedPointFires) {
  Harness h;
  h.run(3);
  // This point goes down away from Play, so sliding onto it and lifting there must not fire.
  h.down(1, 100, 950);
  h.run(1);
  h.move(1, 302, 314);
  h.run(1);
  h.up(1);
  auto ev = h.run(1);
  EXPECT_TRUE(only(ev, "destroy", "O_play").empty());

  // One point holds Play armed; two others come up over it in one frame: one Play action.
  h.down(0, 302, 314);
  h.down(2, 600, 950);
  h.down(3, 10, 950);
  h.run(1);
  h.move(2, 300, 310);
  h.move(3, 305, 318);
  h.run(1);
  // Point 0 went down on Play and stays there. Points that never armed it themselves can then fire
  // it, but two lifts in one frame must give a single action.
  h.up(2);
  h.up(3);
  ev = h.run(1);
  EXPECT_EQ(only(ev, "destroy", "O_play").size(), 1u);
  EXPECT_EQ(only(ev, "play", "snd_click").size(), 1u);
}

TEST(Startup, PadsAnswerOnlyAfterPlay) {
  Harness h;
  h.run(2);
  h.down(0, 90, 440);
  auto ev = h.run(3);
  EXPECT_TRUE(only(ev, "play", "snd_a2").empty());
  // The finger lifts before Play is pressed, so the touch after it is a new press on a2, not one
  // carried over.
  h.up(0);
  h.run(1);
  h.pressPlay();
  h.down(0, 90, 440);
  ev = h.run(1);
  EXPECT_EQ(only(ev, "play", "snd_a2").size(), 1u);
}

}  // namespace
