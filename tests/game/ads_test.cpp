// Ad pacing: the gate and its cap, the reload poller, the black overlay and the banner retry.
#include <gtest/gtest.h>

#include "ads/gate.h"
#include "support/harness.h"

namespace {

using testing_game::Harness;
using testing_game::briefs;
using testing_game::only;

long frameOf(const testing_game::Value& e) { return static_cast<long>(e.n("f")); }

TEST(Ads, FirstGatedPressShowsWhenReadyWithAnOverlayForSixteenFrames) {
  Harness h(/*adFill=*/0);
  h.run(5);
  h.down(0, 302, 314);
  h.run(1);
  h.up(0);
  const long playFrame = h.frame();
  auto ev = h.run(1);
  EXPECT_EQ(briefs(only(ev, "ad")),
            (std::vector<std::string>{"ad banner_add", "ad banner_move", "ad show"}));
  const auto created = only(ev, "create", "O_global_adblack");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].n("x"), -16);
  EXPECT_EQ(h.globals().adlimit, 1);
  EXPECT_EQ(h.globals().adload, 0);
  EXPECT_DOUBLE_EQ(h.globals().adshowtime, static_cast<double>(playFrame) / 60.0);
  ev = h.run(20);
  const auto gone = only(ev, "destroy", "O_global_adblack");
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(frameOf(gone[0]), playFrame + 16);
}

TEST(Ads, GateShowsAtMostOnceInThirtySecondsAndTheCapHoldsOneMoreRun) {
  Harness h(0);
  h.run(2);  // calls between frames see the clock of the last frame (here 1/60 s)
  eng::Engine& e = h.engine();
  game::interstitialGate(e);
  EXPECT_EQ(h.globals().adlimit, 1);
  h.run(100);  // too soon for the poller to ask for another
  game::interstitialGate(e);
  EXPECT_EQ(h.globals().adlimit, 0);  // closed by the cap: shows nothing, opens the cap
  game::interstitialGate(e);
  EXPECT_EQ(h.globals().adlimit, 0);  // cap open but under 30 s: nothing
  const auto shows = only(h.run(1), "ad");
  EXPECT_TRUE(shows.empty());
}

TEST(Ads, GateNeedsStrictlyMoreThanSbaSeconds) {
  Harness h(0);
  h.run(61);  // the last frame was 60: the seconds clock reads exactly 1
  h.globals().adshowtime = -29;
  game::interstitialGate(h.engine());
  EXPECT_EQ(h.globals().adlimit, 0);
  h.run(1);
  game::interstitialGate(h.engine());
  EXPECT_EQ(h.globals().adlimit, 1);
}

TEST(Ads, AfterAShowThePollerReloadsAtTheFirstTickPastSbl) {
  Harness h(0);
  h.run(31);  // poller ticks at 30, then every 90: 120, 210, 300 ...
  game::interstitialGate(h.engine());  // shown at frame 31 (0.5167 s)
  const auto ev = h.run(400);
  std::vector<testing_game::Value> loads;
  for (const auto& e : only(ev, "ad"))
    if (e.s("op") == "load") loads.push_back(e);
  ASSERT_FALSE(loads.empty());
  // sbl = 2 s: 0.5167 + 2 = 2.5167 s; ticks at 2.0 s (120) and 3.5 s (210).
  EXPECT_EQ(frameOf(loads[0]), 210);
}

TEST(Ads, PollerAsksAgainEveryTickWhileNothingIsReady) {
  Harness h(headless::ScriptedAds::kNever);
  const auto ev = h.run(301);
  std::vector<long> frames;
  for (const auto& e : only(ev, "ad"))
    if (e.s("op") == "load") frames.push_back(frameOf(e));
  EXPECT_EQ(frames, (std::vector<long>{0, 30, 120, 210, 300}));
}

TEST(Ads, OfflineAtPlayRetriesTheBannerAt600ThenOnceMore1200Later) {
  Harness h;
  h.setNetwork(false);
  h.run(2);
  h.down(0, 302, 314);
  h.run(1);
  h.up(0);
  const long play = h.frame();
  auto ev = h.run(591);
  h.setNetwork(true);
  const auto rest = h.run(3000);
  ev.insert(ev.end(), rest.begin(), rest.end());
  std::vector<long> adds;
  for (const auto& e : only(ev, "ad"))
    if (e.s("op") == "banner_add") adds.push_back(frameOf(e) - play);
  EXPECT_EQ(adds, (std::vector<long>{0, 600, 1800}));
}

TEST(Ads, BackKeyGateAsksTheRestartedSceneForTheOverlay) {
  Harness h(0);
  h.run(1);
  h.pressPlay();  // shows one; the poller has the next one ready 2 s later
  h.run(300);
  h.globals().adlimit = 0;
  h.globals().adshowtime = -30;
  h.key(eng::Key::Back);
  h.run(1);
  h.key(eng::Key::Back);
  auto ev = h.run(1);
  EXPECT_EQ(briefs(only(ev, "ad")),
            (std::vector<std::string>{"ad banner_remove", "ad show"}));
  EXPECT_EQ(only(ev, "restart").size(), 1u);
  EXPECT_EQ(h.globals().adblack, 1);
  ev = h.run(1);
  EXPECT_EQ(only(ev, "create", "O_global_adblack").size(), 1u);
  EXPECT_EQ(h.globals().adblack, 0);
  ev = h.run(16);
  EXPECT_EQ(only(ev, "destroy", "O_global_adblack").size(), 1u);
}

}  // namespace
