// The back key: nothing on the title screen; a notice on the first press; the restart on a
// second press while the notice is on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pads/pad.h"
#include "platform/headless/scripted_ads.h"
#include "support/harness.h"

namespace {

using assets::Obj;
using testing_game::brief;
using testing_game::briefs;
using testing_game::Harness;
using testing_game::only;
using testing_game::Value;

// Every event but the ad poller's loads, which come at times of their own.
std::vector<std::string> calls(const std::vector<Value>& ev) {
  std::vector<std::string> out;
  for (const Value& e : ev)
    if (!(e.s("ev") == "ad" && e.s("op") == "load")) out.push_back(brief(e));
  return out;
}

class BackKey : public ::testing::Test {
 protected:
  explicit BackKey(int adFill = headless::ScriptedAds::kNever) : h(adFill) {}
  void SetUp() override {
    firstStart = h.run(1);
    h.pressPlay();
    h.run(1);
  }
  std::vector<Value> back() {
    h.key(eng::Key::Back);
    return h.run(1);
  }
  eng::Instance* notice() { return h.find(Obj::O_backagain); }

  Harness h;
  std::vector<Value> firstStart;
};

TEST(BackKeyOnTitle, DoesNothing) {
  Harness h(headless::ScriptedAds::kNever);
  h.run(5);
  h.globals().adlimit = 1;
  h.key(eng::Key::Back);
  EXPECT_TRUE(calls(h.run(1)).empty());
  EXPECT_EQ(h.find(Obj::O_backagain), nullptr);
  EXPECT_EQ(h.globals().adlimit, 1);
  h.key(eng::Key::Back);
  EXPECT_TRUE(calls(h.run(1)).empty());
}

TEST_F(BackKey, FirstPressShowsTheNoticeWithAClickAndLeavesTheRestAlone) {
  h.down(0, 90, 440);  // a pad held through it
  h.run(5);
  h.globals().adlimit = 1;
  const auto ev = back();
  EXPECT_EQ(calls(ev),
            (std::vector<std::string>{"create O_backagain 307 870", "play snd_click 10"}));
  EXPECT_EQ(h.globals().adlimit, 0);
  ASSERT_NE(notice(), nullptr);
  EXPECT_EQ(notice()->x, 307);
  EXPECT_EQ(notice()->y, 870);
  // The pad's note goes on untouched, with its hold rings.
  EXPECT_EQ(calls(h.run(60)),
            (std::vector<std::string>{"ring 90 440 255,255,0", "ring 90 440 255,255,0"}));
  EXPECT_EQ(game::pad(h.engine(), 1).latch.clicked, 1);
  EXPECT_TRUE(h.audio.voicesOf(assets::snd(assets::Snd::snd_a2)) > 0);
}

// Created in frame N, it steps in N already: 0.03 a frame up to 0.99, held until its timer
// at N + 180, then 0.02 a frame down; below 0.03 it goes, 49 steps after the timer.
TEST_F(BackKey, NoticeFadesInShowsAndFadesOutByItself) {
  back();
  std::vector<double> alpha = {notice()->alpha};
  std::int64_t gone = -1;
  for (int i = 1; i < 260 && gone < 0; ++i) {
    const auto ev = h.run(1);
    if (!only(ev, "destroy", "O_backagain").empty()) gone = i;
    if (notice() != nullptr) alpha.push_back(notice()->alpha);
  }
  ASSERT_EQ(alpha.size(), 228u);
  for (int i = 0; i < 33; ++i) EXPECT_NEAR(alpha[i], 0.03 * (i + 1), 1e-9) << i;
  for (int i = 32; i < 180; ++i) EXPECT_NEAR(alpha[i], 0.99, 1e-9) << i;  // opaque by frame 34
  for (int i = 180; i < 228; ++i) EXPECT_NEAR(alpha[i], 0.99 - 0.02 * (i - 179), 1e-9) << i;
  EXPECT_EQ(gone, 228);
}

TEST_F(BackKey, SecondPressWhileTheNoticeShowsRestartsTheScene) {
  h.down(0, 235, 620);  // a pad sounding
  h.run(3);
  back();
  h.run(50);
  h.globals().adshowtime = 12.5;  // no game start may reset these
  h.globals().thewait = 4;
  h.globals().sba = 45;
  auto ev = back();
  EXPECT_EQ(calls(ev), (std::vector<std::string>{"ad banner_remove", "stopall", "restart"}));
  EXPECT_EQ(h.audio.voicesOf(assets::snd(assets::Snd::snd_b4)), 0);

  h.up(0);
  ev = h.run(1);
  std::vector<std::string> restarted = calls(ev), first = calls(firstStart);
  // As the first start, without game start's two ad calls.
  first.erase(std::remove(first.begin(), first.end(), "ad start"), first.end());
  EXPECT_EQ(restarted, first);
  EXPECT_EQ(restarted.back(), "create O_play 302 314");
  EXPECT_EQ(restarted[restarted.size() - 2], "play music_mm 1 loop");
  EXPECT_TRUE(only(ev, "ad").empty());
  EXPECT_EQ(h.find(Obj::O_backagain), nullptr);
  EXPECT_EQ(h.globals().adshowtime, 12.5);
  EXPECT_EQ(h.globals().thewait, 4);
  EXPECT_EQ(h.globals().sba, 45);
  for (int p = 0; p < 24; ++p) EXPECT_EQ(game::pad(h.engine(), p).clickable, 0) << p;
  h.down(1, 90, 440);
  EXPECT_TRUE(only(h.run(2), "play", "snd_a2").empty());
}

TEST_F(BackKey, SecondPressWhileTheNoticeFadesOutStillRestarts) {
  back();
  h.run(200);  // fading out since frame 180
  ASSERT_NE(notice(), nullptr);
  EXPECT_LT(notice()->alpha, 0.99 - 0.1);
  EXPECT_EQ(only(back(), "restart").size(), 1u);
}

TEST_F(BackKey, SecondPressAfterTheNoticeHasGoneMakesANewNotice) {
  back();
  h.run(240);
  ASSERT_EQ(notice(), nullptr);
  const auto ev = back();
  EXPECT_EQ(calls(ev),
            (std::vector<std::string>{"create O_backagain 307 870", "play snd_click 10"}));
  EXPECT_TRUE(only(ev, "restart").empty());
  EXPECT_EQ(only(back(), "restart").size(), 1u);
}

TEST_F(BackKey, RestartSilencesAPlayingLoopAtOnceAndBringsBackTheTitleMusic) {
  h.down(0, 470, 109);  // the loop play/stop button
  h.up(0);
  h.run(1);
  ASSERT_GT(h.audio.voicesOf(assets::snd(assets::Snd::snd_ahat_1)), 0);
  back();
  const auto ev = back();
  EXPECT_TRUE(only(ev, "gain").empty());  // no fade
  EXPECT_EQ(only(ev, "stopall").size(), 1u);
  EXPECT_EQ(h.audio.voicesOf(assets::snd(assets::Snd::snd_ahat_1)), 0);
  const auto next = h.run(1);
  EXPECT_EQ(briefs(only(next, "play")), (std::vector<std::string>{"play music_mm 1 loop"}));
  EXPECT_EQ(h.find(Obj::O_play)->x, 302);
  EXPECT_EQ(h.find(Obj::O_play)->y, 314);
}

class BackKeyWithAds : public BackKey {
 protected:
  BackKeyWithAds() : BackKey(0) {}
};

TEST_F(BackKeyWithAds, GateShowsBetweenTheSilenceAndTheRestart) {
  h.run(300);
  h.globals().adlimit = 0;
  h.globals().adshowtime = -30;
  back();
  const auto ev = back();
  EXPECT_EQ(calls(ev),
            (std::vector<std::string>{"ad banner_remove", "stopall", "ad show", "restart"}));
  EXPECT_EQ(h.globals().adblack, 1);
}

}  // namespace
