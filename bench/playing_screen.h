// The playing screen for benchmarks: the whole game with no trace (the game is measured, not
// the JSON) and takes built straight on the strip.
#pragma once

#include <cmath>
#include <vector>

#include "loops/selector_table.h"
#include "platform/headless/scripted_ads.h"
#include "recorder/dot_kinds.h"
#include "recorder/strip.h"
#include "support/harness.h"

namespace bench {

struct Screen {
  testing_game::Harness h{headless::ScriptedAds::kNever};
  Screen() {
    h.trace = eng::Trace();
    h.run(1);
    h.pressPlay();
    h.run(1);
  }
  eng::Engine& e() { return h.engine(); }
};

// Drops `dots` dots of the 84 flagged kinds in turn, `perPixel` at each x, moving the writing
// stick by hand as its frames would. The writing stick stays.
inline void dropTake(eng::Engine& e, int dots, int perPixel) {
  game::startWriting(e);
  eng::Instance* stick = game::first(e, assets::Obj::O_writing_stick);
  for (int i = 0; i < dots; ++i) {
    game::dropDot(e, game::dotKind(i % (game::kDotKinds - 1)));
    if ((i + 1) % perPixel == 0) stick->x += 1;
  }
}

// A finished take: the dots, then the end dot, and no writing stick.
inline void recordTake(eng::Engine& e, int dots, int perPixel) {
  dropTake(e, dots, perPixel);
  game::stopWriting(e);
}

// Opens the loop panel with a tap on its button and waits until its backdrop rests.
inline void openLoopPanel(testing_game::Harness& h) {
  h.down(0, 578, 109);
  h.up(0);
  h.run(26);
}

inline int selectorCount(eng::Engine& e) {
  int n = 0;
  for (int k = 1; k <= game::kSelectors; ++k)
    n += e.scene().count(assets::id(game::selectorType(k)));
  return n;
}

// Notes replayed among a frame's events: pad notes are replayed at priority 10.
inline int replayedNotes(const std::vector<testing_game::Value>& events) {
  int n = 0;
  for (const testing_game::Value& ev : events)
    if (ev.s("ev") == "play" && ev.n("prio") == 10) ++n;
  return n;
}

// Ten fingers spread over the four nays, each sliding up and down its nay's holes.
class SlidingFingers {
 public:
  static constexpr int kFingers = 10;

  void land(testing_game::Harness& h) const {
    for (int tp = 0; tp < kFingers; ++tp) h.down(tp, kXs[tp], 440 + 40.0 * tp);
  }
  // The fingers' places for frame t.
  void slide(testing_game::Harness& h, long t) const {
    for (int tp = 0; tp < kFingers; ++tp) {
      const double phase = static_cast<double>(t + 13 * tp) * 0.05;
      h.move(tp, kXs[tp], 620 + 190 * std::sin(phase));
    }
  }

 private:
  static constexpr double kXs[kFingers] = {90, 90, 235, 235, 235, 380, 380, 525, 525, 525};
};

}  // namespace bench
