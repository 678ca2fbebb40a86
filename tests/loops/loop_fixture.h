// The playing screen with the loop panel's controls at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loops/backdrop.h"
#include "loops/loop_controller.h"
#include "loops/music_note.h"
#include "loops/panel_button.h"
#include "loops/selector.h"
#include "loops/selector_table.h"
#include "platform/headless/scripted_ads.h"
#include "support/harness.h"

namespace loops_test {

using testing_game::Harness;
using testing_game::Value;

inline constexpr double kPanelX = 578, kPanelY = 109;
inline constexpr double kPlayStopX = 470, kPlayStopY = 109;

// Events of one frame kind, with the frame they came in relative to `from`.
inline std::vector<std::string> timed(const std::vector<Value>& ev, const std::string& kind,
                                      std::int64_t from) {
  std::vector<std::string> out;
  for (const Value& e : ev) {
    if (e.s("ev") != kind) continue;
    out.push_back(std::to_string(static_cast<long>(e.n("f")) - from) + " " +
                  testing_game::brief(e));
  }
  return out;
}

// The sound calls among the events (the ad poller's loads come at times of their own).
inline std::vector<std::string> sounds(const std::vector<Value>& ev) {
  std::vector<std::string> out;
  for (const Value& e : ev) {
    const std::string k = e.s("ev");
    if (k == "play" || k == "stop" || k == "stopall" || k == "gain")
      out.push_back(testing_game::brief(e));
  }
  return out;
}

inline std::vector<std::string> numberedStrings(const std::string& prefix, int from, int to) {
  std::vector<std::string> out;
  for (int k = from; k <= to; ++k) out.push_back(prefix + std::to_string(k));
  return out;
}

class LoopPanel : public ::testing::Test {
 protected:
  // No interstitial is ever ready unless a test asks for one.
  explicit LoopPanel(int adFill = headless::ScriptedAds::kNever) : h(adFill) {}

  void SetUp() override {
    h.run(1);
    h.pressPlay();
    h.run(1);
  }

  // A finger lands and is lifted within one frame; returns that frame's events.
  std::vector<Value> tap(double x, double y, int tp = 0) {
    h.down(tp, x, y);
    h.up(tp);
    return h.run(1);
  }
  std::vector<Value> tapPanel() { return tap(kPanelX, kPanelY); }
  std::vector<Value> tapPlayStop() { return tap(kPlayStopX, kPlayStopY); }
  std::vector<Value> tapSelector(int k) {
    const game::SelectorPlace at = game::selectorPlace(k);
    return tap(at.x, at.y);
  }
  // Opens the panel and waits until the backdrop rests, fully opaque.
  void openPanel() {
    tapPanel();
    h.run(25);
  }

  game::LoopController& controller() {
    return *static_cast<game::LoopController*>(h.find(assets::Obj::O_number_control));
  }
  game::Backdrop& backdrop() {
    return *static_cast<game::Backdrop*>(h.find(assets::Obj::O_button_4));
  }
  game::PanelButton& panel() {
    return *static_cast<game::PanelButton*>(h.find(assets::Obj::O_button_2));
  }
  game::MusicNote& note() {
    return *static_cast<game::MusicNote*>(h.find(assets::Obj::O_music_note));
  }
  eng::Instance* selector(int k) { return h.find(game::selectorType(k)); }

  std::string pictureName(const eng::Instance& i) {
    return h.engine().pictures().get(i.picture).name;
  }
  // "S_numbers_green 3": the picture and frame of an instance; "none" where there is none.
  std::string looks(const eng::Instance* i) {
    if (i == nullptr) return "none";
    return pictureName(*i) + " " + std::to_string(static_cast<int>(i->frame));
  }
  std::string looks(const eng::Instance& i) { return looks(&i); }
  int selectorCount() {
    int n = 0;
    for (int k = 1; k <= game::kSelectors; ++k)
      n += h.engine().scene().count(assets::id(game::selectorType(k)));
    return n;
  }

  Harness h;
};

}  // namespace loops_test
