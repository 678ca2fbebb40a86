// The title screen's store links: the tap, the wait, the opening and the latch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using assets::Obj;
using testing_game::brief;
using testing_game::Harness;
using testing_game::only;
using testing_game::Value;

// The address is held as a pointer to a member of Globals, so the expected page is read from the
// running game and not repeated here.
struct Link {
  Obj type;
  double x, y;
  std::string game::Globals::*global;
};

// Tests pick links by index, so the order matters: 0 is the more-games link and 1 to 4 are the
// circles from left to right.
const Link kLinks[] = {
    {Obj::O_more_games, 307, 700, &game::Globals::moreappslink},
    {Obj::O_kestrin_circle, 90, 790, &game::Globals::kestrinlink},
    {Obj::O_morvic_circle, 235, 790, &game::Globals::morviclink},
    {Obj::O_selk_circle, 380, 790, &game::Globals::selklink},
    {Obj::O_dravi_click, 525, 790, &game::Globals::dravilink},
};

// Link openings and clicks, each with its frame relative to `from`.
std::vector<std::string> linkTimeline(const std::vector<Value>& ev, std::int64_t from) {
  // Keeps only url events and snd_click plays, in the order they came. With from = 3, an opening
  // in frame 19 reads "16 url ...". Clicks are kept so that an empty timeline means the tap was
  // not answered at all.
  std::vector<std::string> out;
  for (const Value& e : ev) {
    const bool click = e.s("ev") == "play" && e.s("snd") == "snd_click";
    if (e.s("ev") != "url" && !click) continue;
    out.push_back(std::to_string(static_cast<long>(e.n("f")) - from) + " " + brief(e));
  }
  return out;
}

class StoreLinks : public ::testing::Test {
 protected:
  // Tests start after three frames, so they take h.frame() as the base for their timelines.
  void SetUp() override { h.run(3); }

  // Touch point `tp` lands on the link and is lifted within one frame.
  void tap(const Link& l, int tp = 0) {
    h.down(tp, l.x, l.y);
    h.up(tp);
  }
  std::string url(const Link& l) { return "url " + h.globals().*l.global; }
  std::string at(long d, const std::string& s) { return std::to_string(d) + " " + s; }

  Harness h;
};

TEST_F(StoreLinks, EachLinkOpensItsPageThewaitFramesAfterItsTapOnce) {
  for (const Link& l : kLinks) {
    SCOPED_TRACE(h.engine().types().at(assets::id(l.type)).name);
    const std::int64_t t = h.frame();
    // Set to 1 so that the 0 expected after one frame can only come from the tap.
    h.globals().adlimit = 1;
    tap(l);
    auto ev = h.run(1);
    EXPECT_EQ(h.globals().adlimit, 0);
    // Running far past the 16-frame wait would expose a second opening, and it leaves nothing
    // pending before the next link's turn.
    for (const auto& e : h.run(80)) ev.push_back(e);
    EXPECT_EQ(linkTimeline(ev, t),
              (std::vector<std::string>{at(0, "play snd_click 1"), at(16, url(l))}));
    for (const auto& e : only(ev, "ad")) EXPECT_NE(e.s("op"), "show");  // one is ready
  }
}

TEST_F(StoreLinks, WaitIsReadFromThewait) {
  h.globals().thewait = 4;
  const std::int64_t t = h.frame();
  tap(kLinks[3]);
  const auto ev = h.run(30);
  EXPECT_EQ(linkTimeline(ev, t),
            (std::vector<std::string>{at(0, "play snd_click 1"), at(4, url(kLinks[3]))}));
}

// The tap in frame 5 neither clicks nor restarts the wait, so the page still opens at 16. By frame
// 25 the link is free again, and that tap opens at 25 + 16 = 41.
TEST_F(StoreLinks, SecondTapWhilePendingDoesNothingAndAfterwardsItAnswersAgain) {
  const Link& l = kLinks[1];
  const std::int64_t t = h.frame();
  tap(l);
  auto ev = h.run(5);
  tap(l);
  for (const auto& e : h.run(20)) ev.push_back(e);  // frames 5..24
  tap(l);
  for (const auto& e : h.run(20)) ev.push_back(e);  // 25..44
  EXPECT_EQ(linkTimeline(ev, t),
            (std::vector<std::string>{at(0, "play snd_click 1"), at(16, url(l)),
                                      at(25, "play snd_click 1"), at(41, url(l))}));
}

// Each link counts its own wait: taps at 0 and 4 open at 16 and 20.
TEST_F(StoreLinks, TwoLinksTappedWithinTheWaitBothOpen) {
  const std::int64_t t = h.frame();
  tap(kLinks[0]);
  auto ev = h.run(4);
  tap(kLinks[4]);
  for (const auto& e : h.run(40)) ev.push_back(e);
  EXPECT_EQ(linkTimeline(ev, t),
            (std::vector<std::string>{at(0, "play snd_click 1"), at(4, "play snd_click 1"),
                                      at(16, url(kLinks[0])), at(20, url(kLinks[4]))}));
}

TEST_F(StoreLinks, OnlyTouchPointZeroTapsALink) {
  tap(kLinks[2], 1);
  auto ev = h.run(30);
  h.down(0, 600, 980);  // finger 0 rests elsewhere
  h.run(1);
  // The second case has touch point 0 held down away from the link, so a link that merely checked
  // for some held finger plus a press on itself would wrongly answer.
  h.down(3, kLinks[2].x, kLinks[2].y);
  for (const auto& e : h.run(30)) ev.push_back(e);
  EXPECT_TRUE(linkTimeline(ev, 0).empty());
}

TEST_F(StoreLinks, LinkPendingWhenPlayRemovesTheTitleScreenNeverOpens) {
  tap(kLinks[2]);
  // One frame takes in the tap, so the link is already waiting when play is pressed. The 60 frames
  // run afterwards are well beyond that wait.
  h.run(1);
  h.pressPlay();
  ASSERT_EQ(game::first(h.engine(), Obj::O_morvic_circle), nullptr);
  EXPECT_TRUE(only(h.run(60), "url").empty());
}

// The more-games link runs on frame timer 1, so a tap leaves its pulse (timer 0) alone.
TEST_F(StoreLinks, MoreGamesPulseKeepsGoingWhileItsLinkIsPending) {
  // The fixture's harness has already run three frames; a fresh one makes index f of w the width
  // after frame f.
  Harness fresh;
  std::vector<double> w;
  std::vector<Value> ev;
  for (int f = 0; f < 80; ++f) {
    if (f == 2) {
      fresh.down(0, 307, 700);
      fresh.up(0);
    }
    for (const auto& e : fresh.run(1)) ev.push_back(e);
    const eng::Instance* b = game::first(fresh.engine(), Obj::O_more_games);
    w.push_back(b->xscale);
    EXPECT_EQ(b->yscale, 1);
  }
  // Widens in frames 0-5, narrows 6-29, widens 30-53, narrows from 54.
  EXPECT_NEAR(w[5], 1.03, 1e-9);
  // From 1.03, 24 frames of 0.005 take off 0.12, giving 0.91. The tap in frame 2 opens its page in
  // frame 18, amid this narrowing, so a disturbed pulse timer would shift the later turning
  // points.
  EXPECT_NEAR(w[29], 0.91, 1e-9);
  EXPECT_NEAR(w[53], 1.03, 1e-9);
  EXPECT_NEAR(w[77], 0.91, 1e-9);
  EXPECT_EQ(linkTimeline(ev, 2),
            (std::vector<std::string>{at(0, "play snd_click 1"),
                                      at(16, "url " + fresh.globals().moreappslink)}));
}

TEST(StorePromo, CaptionsPulseInStepAndTheBadgeIsSlightlyClear) {
  Harness h;
  constexpr Obj kCaptions[] = {Obj::O_kestrin_txt, Obj::O_morvic_txt, Obj::O_selk_txt,
                               Obj::O_dravi_txt};
  const auto scales = [&](double want, int frame) {
    for (const Obj c : kCaptions) {
      const eng::Instance* i = game::first(h.engine(), c);
      EXPECT_NEAR(i->xscale, want, 1e-9) << frame;
      EXPECT_NEAR(i->yscale, want, 1e-9) << frame;
    }
  };
  h.run(25);  // frames 0-24 grow
  // Each frame adds 0.0022, so 25 frames give 1.055; the next 25 undo it, and ten more give 1.022.
  scales(1.055, 24);
  h.run(25);  // 25-49 shrink
  scales(1, 49);
  h.run(10);
  scales(1.022, 59);
  EXPECT_NEAR(game::first(h.engine(), Obj::O_store_badge)->alpha, 0.9, 1e-9);
}

TEST(StorePromo, WithoutTheFirstCaptionNoCaptionPulses) {
  Harness h;
  h.run(1);
  // The other captions depend on this one for their pulse. Without it they stay at the size they
  // had reached, and 40 frames would have shown growth or a turn.
  game::destroyAll(h.engine(), Obj::O_kestrin_txt);
  h.run(40);
  for (const Obj c : {Obj::O_morvic_txt, Obj::O_selk_txt, Obj::O_dravi_txt}) {
    EXPECT_NEAR(game::first(h.engine(), c)->xscale, 1.0022, 1e-9);  // its one step in frame 0
    EXPECT_NEAR(game::first(h.engine(), c)->yscale, 1.0022, 1e-9);
  }
}

}  // namespace
