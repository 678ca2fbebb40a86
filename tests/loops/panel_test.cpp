// The loop panel: opening and closing, the backdrop's fade and when the selectors exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "loops/loop_fixture.h"

namespace {

using assets::Obj;
using loops_test::kPanelX;
using loops_test::kPanelY;
using loops_test::kPlayStopX;
using loops_test::kPlayStopY;
using loops_test::LoopPanel;
using loops_test::numberedStrings;
using testing_game::briefs;
using testing_game::only;

constexpr Obj kFirstPads[] = {Obj::O_click_a1, Obj::O_click_b1, Obj::O_click_c1, Obj::O_click_d1};

std::vector<std::string> selectorCreates() {
  std::vector<std::string> out;
  for (int k = 1; k <= game::kSelectors; ++k) {
    const game::SelectorPlace at = game::selectorPlace(k);
    out.push_back("create O_number_" + std::to_string(k) + " " +
                  std::to_string(static_cast<int>(at.x)) + " " +
                  std::to_string(static_cast<int>(at.y)));
  }
  return out;
}

std::vector<std::string> selectorEvents(const std::vector<testing_game::Value>& ev,
                                        const std::string& kind) {
  std::vector<std::string> out;
  for (const auto& e : only(ev, kind))
    if (e.s("obj").rfind("O_number_", 0) == 0 && e.s("obj") != "O_number_control")
      out.push_back(testing_game::brief(e));
  return out;
}

TEST_F(LoopPanel, OpeningFromAClearBackdropMakesTheSelectorsOnItsTenthFadeStep) {
  const auto pressed = tapPanel();
  EXPECT_TRUE(selectorEvents(pressed, "create").empty());
  EXPECT_EQ(panel().oon, 1);
  EXPECT_EQ(panel().latch.clicked, 0);  // the finger is already gone
  EXPECT_EQ(pictureName(panel()), "S_button_2b");
  for (const Obj p : kFirstPads) {
    EXPECT_NEAR(h.find(p)->yscale, 4.5, 1e-9);
    EXPECT_EQ(h.find(p)->y, 349);
  }
  for (int step = 1; step <= 9; ++step) {
    EXPECT_TRUE(selectorEvents(h.run(1), "create").empty()) << step;
    EXPECT_NEAR(backdrop().alpha, 0.05 * step, 1e-9);
  }
  // The controller steps after the backdrop, so it answers in the same frame.
  EXPECT_EQ(selectorEvents(h.run(1), "create"), selectorCreates());
  EXPECT_NEAR(backdrop().alpha, 0.5, 1e-9);
  EXPECT_TRUE(selectorEvents(h.run(40), "create").empty());
  EXPECT_NEAR(backdrop().alpha, 1, 1e-9);
  EXPECT_EQ(backdrop().oon, game::Backdrop::kAtRest);
  EXPECT_EQ(controller().oon, game::LoopController::kAtRest);
  for (int k = 1; k <= game::kSelectors; ++k) {
    EXPECT_EQ(h.engine().scene().count(assets::id(game::selectorType(k))), 1) << k;
    EXPECT_EQ(looks(selector(k)), "S_numbers_white " + std::to_string(k));
  }
}

TEST_F(LoopPanel, ClosingRemovesTheSelectorsAtTheControllersNextStepAndFadesOut) {
  openPanel();
  ASSERT_EQ(selectorCount(), 14);
  const auto pressed = tapPanel();
  // The controller has already stepped in this frame.
  EXPECT_TRUE(selectorEvents(pressed, "destroy").empty());
  EXPECT_EQ(pictureName(panel()), "S_button_2");
  for (const Obj p : kFirstPads) {
    EXPECT_NEAR(h.find(p)->yscale, 9.3, 1e-9);
    EXPECT_EQ(h.find(p)->y, 330);
  }
  EXPECT_EQ(selectorEvents(h.run(1), "destroy"), numberedStrings("destroy O_number_", 1, 14));
  EXPECT_EQ(selectorCount(), 0);
  EXPECT_NEAR(backdrop().alpha, 0.95, 1e-9);
  h.run(19);
  EXPECT_NEAR(backdrop().alpha, 0, 1e-9);
  EXPECT_EQ(backdrop().oon, game::Backdrop::kAtRest);
  EXPECT_TRUE(selectorEvents(h.run(30), "destroy").empty());
}

TEST_F(LoopPanel, PanelButtonIsAPressButton) {
  h.down(0, kPanelX, kPanelY);
  h.run(1);
  EXPECT_EQ(panel().latch.clicked, 1);
  h.down(1, kPanelX + 5, kPanelY);  // a second finger while the first still holds it
  h.run(20);
  EXPECT_EQ(panel().oon, 1);
  h.up(0);
  h.up(1);
  h.run(1);
  EXPECT_EQ(panel().latch.clicked, 0);
  tapPanel();
  EXPECT_EQ(panel().oon, 0);
}

// Reopened d frames after a close from a fully opaque backdrop: the backdrop has stepped d
// times towards clear (its step comes before the panel button's in that frame). Above 0.45 the
// panel button asks at once and the controller answers next frame; otherwise the fade-in asks
// on the step that reaches 0.5. Either way each selector comes exactly once.
TEST_F(LoopPanel, ReopeningDuringTheFadeOutMakesEachSelectorExactlyOnce) {
  for (int d = 2; d <= 24; ++d) {
    SCOPED_TRACE("reopened after " + std::to_string(d) + " frames");
    openPanel();
    tapPanel();
    h.run(d - 1);
    tapPanel();
    const std::int64_t reopened = h.frame() - 1;
    const auto ev = h.run(40);
    const double before = 1 - 0.05 * std::min(d, 20);
    const int wait =
        before > 0.45 + 1e-9 ? 1 : static_cast<int>(std::lround((0.5 - before) / 0.05));
    std::vector<std::string> want;
    for (const auto& c : selectorCreates()) want.push_back(std::to_string(wait) + " " + c);
    std::vector<std::string> got;
    for (const auto& s : loops_test::timed(ev, "create", reopened))
      if (s.find("O_number_") != std::string::npos) got.push_back(s);
    EXPECT_EQ(got, want);
    EXPECT_NEAR(backdrop().alpha, 1, 1e-9);
    EXPECT_EQ(selectorCount(), 14);
    tapPanel();  // close again for the next round, and let it clear
    h.run(30);
    ASSERT_EQ(selectorCount(), 0);
  }
}

TEST_F(LoopPanel, QuickCloseAndReopenBeforeHalfWaitsForTheFadeInToReachHalf) {
  auto ev = tapPanel();
  for (const auto& e : h.run(4)) ev.push_back(e);    // 0.20
  for (const auto& e : tapPanel()) ev.push_back(e);  // closes at 0.25
  for (const auto& e : h.run(1)) ev.push_back(e);    // 0.20
  for (const auto& e : tapPanel()) ev.push_back(e);  // the backdrop stepped to 0.15 first
  EXPECT_NEAR(backdrop().alpha, 0.15, 1e-9);
  EXPECT_EQ(panel().oon, 1);
  for (const auto& e : h.run(6)) ev.push_back(e);
  EXPECT_NEAR(backdrop().alpha, 0.45, 1e-9);
  EXPECT_TRUE(selectorEvents(ev, "create").empty());
  EXPECT_EQ(selectorEvents(h.run(1), "create"), selectorCreates());
  EXPECT_TRUE(selectorEvents(h.run(40), "create").empty());
}

class GatedLoopPanel : public LoopPanel {
 protected:
  GatedLoopPanel() : LoopPanel(0) {}  // every load is filled at once
  // Play showed one; the poller has loaded the next. Open the cap and the pacing.
  void openGate() {
    h.globals().adlimit = 0;
    h.globals().adshowtime = -30;
  }
};

TEST_F(GatedLoopPanel, OpeningAndClosingRunTheInterstitialGate) {
  h.run(300);
  openGate();
  auto ev = tapPanel();
  EXPECT_EQ(briefs(only(ev, "ad")), (std::vector<std::string>{"ad show"}));
  EXPECT_EQ(h.globals().adlimit, 1);
  h.run(300);
  openGate();
  ev = tapPanel();
  EXPECT_EQ(panel().oon, 0);
  EXPECT_EQ(briefs(only(ev, "ad")), (std::vector<std::string>{"ad show"}));
}

class TitleScreenLoops : public LoopPanel {
 protected:
  TitleScreenLoops() : LoopPanel(0) {}  // an interstitial ready at once
  void SetUp() override {
    h.run(5);
    h.globals().adlimit = 1;
  }
};

TEST_F(TitleScreenLoops, PanelButtonIsLockedButLatches) {
  h.down(0, kPanelX, kPanelY);
  const auto ev = h.run(1);
  EXPECT_EQ(briefs(ev), (std::vector<std::string>{"play snd_locked 10"}));
  EXPECT_EQ(h.globals().adlimit, 0);
  EXPECT_EQ(panel().latch.clicked, 1);
  EXPECT_EQ(panel().oon, 0);
  EXPECT_EQ(pictureName(panel()), "S_button_2");
  for (const Obj p : kFirstPads) {
    EXPECT_NEAR(h.find(p)->yscale, 9.3, 1e-9);
    EXPECT_EQ(h.find(p)->y, 330);
  }
  EXPECT_TRUE(only(h.run(30), "play").empty());  // held: the latch keeps it from repeating
  EXPECT_EQ(selectorCount(), 0);
  EXPECT_EQ(backdrop().alpha, 0);
}

TEST_F(TitleScreenLoops, PlayStopButtonIsLocked) {
  const auto ev = tapPlayStop();
  EXPECT_EQ(briefs(ev), (std::vector<std::string>{"play snd_locked 10"}));
  EXPECT_EQ(h.globals().adlimit, 0);
  EXPECT_EQ(controller().ahatplaying, 0);
  EXPECT_EQ(looks(controller()), "S_numbers_white 1");
  EXPECT_EQ(looks(note()), "S_music_note 0");
  h.run(20);
  EXPECT_EQ(note().y, game::MusicNote::kParkY);
}

}  // namespace
