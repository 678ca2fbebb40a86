// The playing screen with the recorder's controls, driven by taps, and helpers that read the
// trace by frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pads/pad_table.h"
#include "platform/headless/scripted_ads.h"
#include "support/harness.h"

namespace recorder_test {

using testing_game::Harness;
using testing_game::Value;

struct Point {
  double x, y;
};

inline constexpr Point kRecordAt{60, 109};
inline constexpr Point kPlayAt{215, 109};
inline constexpr Point kStopAt{270, 109};

// Pad p (0..23, a1..d6) as the scene places it.
inline Point padAt(int p) {
  const int row = game::padRow(p), col = game::padColumn(p);
  return {90.0 + 145.0 * row, col == 0 ? 330.0 : 440.0 + 90.0 * (col - 1)};
}

// "snd_b4" for pad b4; "O_recording_dot_B4on" for its on dot ("on", "off", "anim").
inline std::string padSoundName(int p) {
  return std::string("snd_") + static_cast<char>('a' + game::padRow(p)) +
         std::to_string(game::padColumn(p) + 1);
}
inline std::string padDotName(int p, const std::string& role) {
  return std::string("O_recording_dot_") + static_cast<char>('A' + game::padRow(p)) +
         std::to_string(game::padColumn(p) + 1) + role;
}

inline long frameOf(const Value& e) {
  return static_cast<long>(e.n("f"));
}

// "frame brief" for the events of the given kinds, in trace order.
inline std::vector<std::string> timeline(const std::vector<Value>& events,
                                         const std::vector<std::string>& kinds) {
  std::vector<std::string> out;
  for (const Value& e : events) {
    for (const std::string& k : kinds) {
      if (e.s("ev") == k) out.push_back(std::to_string(frameOf(e)) + " " + testing_game::brief(e));
    }
  }
  return out;
}

inline void append(std::vector<Value>& to, const std::vector<Value>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// After the title screen, with no interstitial ever ready unless a test asks for one.
class RecorderTest : public ::testing::Test {
 protected:
  explicit RecorderTest(int adFill = headless::ScriptedAds::kNever) : h(adFill) {}

  void SetUp() override {
    h.run(1);
    h.pressPlay();
    h.run(1);
  }

  // Touch point tp lands on p in the next frame and is lifted in the one after; both frames'
  // events.
  std::vector<Value> tap(Point p, int tp = 8) {
    h.down(tp, p.x, p.y);
    std::vector<Value> ev = h.run(1);
    h.up(tp);
    append(ev, h.run(1));
    return ev;
  }

  // Runs frames until the next one to run is `frame`.
  std::vector<Value> runTo(long frame) {
    const long n = frame - static_cast<long>(h.frame());
    EXPECT_GE(n, 0) << "already past frame " << frame;
    return n > 0 ? h.run(static_cast<int>(n)) : std::vector<Value>{};
  }

  // Starts a count-in and runs it until the next frame to run is the one that makes the
  // writing stick; returns that frame.
  long countIn() {
    const long start = static_cast<long>(h.frame());
    tap(kRecordAt);
    runTo(start + 115);
    return start + 115;
  }

  // As countIn(), and runs the recording's first frame.
  long startRecording() {
    const long f = countIn();
    h.run(1);
    return f;
  }

  // Runs frames up to (not including) `end`, applying each frame's input first; returns the
  // events.
  using Script = std::map<long, std::vector<std::function<void()>>>;
  std::vector<Value> play(const Script& script, long end) {
    std::vector<Value> ev;
    while (static_cast<long>(h.frame()) < end) {
      const auto it = script.find(static_cast<long>(h.frame()));
      if (it != script.end())
        for (const auto& action : it->second) action();
      append(ev, h.run(1));
    }
    return ev;
  }

  eng::Engine& e() { return h.engine(); }
  Harness h;
};

}  // namespace recorder_test
