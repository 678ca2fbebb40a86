// The back key's second press stops every sound: one that another control starts later in the
// same frame stops with the restart, and the trace still holds only the game's own calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/actor.h"
#include "support/harness.h"

namespace {

using assets::Snd;
using testing_game::Harness;
using testing_game::Value;

constexpr double kPlayStopX = 470, kPlayStopY = 109;

std::vector<std::string> soundCalls(const std::vector<Value>& ev) {
  std::vector<std::string> out;
  for (const Value& e : ev) {
    const std::string k = e.s("ev");
    if (k == "play" || k == "stop" || k == "stopall" || k == "restart")
      out.push_back(testing_game::brief(e));
  }
  return out;
}

TEST(RestartSilence, ALoopStartedInTheFrameOfTheSecondBackPressStopsWithTheRestart) {
  Harness h(headless::ScriptedAds::kNever);
  h.run(1);
  h.pressPlay();
  h.key(eng::Key::Back);  // the notice
  h.run(10);
  h.key(eng::Key::Back);
  h.down(0, kPlayStopX, kPlayStopY);  // the loop's play/stop button, in the same frame
  h.up(0);
  const std::vector<Value> ev = h.run(1);
  const eng::SoundId loop = assets::snd(Snd::snd_ahat_1);
  EXPECT_EQ(soundCalls(ev),
            (std::vector<std::string>{"stopall", "play snd_ahat_1 10 loop", "restart"}));
  EXPECT_EQ(h.audio.voicesOf(loop), 0);
  EXPECT_FALSE(h.engine().audio().isPlaying(loop));

  h.run(3);
  EXPECT_NE(h.find(assets::Obj::O_play), nullptr) << "the title screen";
  EXPECT_EQ(h.audio.voicesOf(loop), 0);
}

}  // namespace
