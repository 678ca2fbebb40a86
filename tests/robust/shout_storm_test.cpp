// A storm of shouts over a backing loop: thirty taps a second for ten seconds fill every voice
// over and over, and the loop started from its selector plays on through it, as its selector
// shows; the next press on the selector stops it.
#include <gtest/gtest.h>

#include "fuzz/game_rig.h"
#include "loops/selector_table.h"
#include "robust/rig_session.h"
#include "shell/actor.h"
#include "shouts/shout_table.h"

namespace {

using assets::Snd;
using fuzzing::GameRig;
using robust::idleFor;
using robust::tapAt;

constexpr double kPanelX = 578, kPanelY = 109;
constexpr double kShoutY = 912;
constexpr double kShoutX[] = {55, 156, 257, 358, 459, 560};  // the six shout buttons
constexpr int kLoop = 3;

TEST(ShoutStorm, ThirtyTapsASecondForTenSecondsStealNoLoop) {
  GameRig rig(7);
  eng::Engine& e = rig.engine();
  idleFor(rig, 2);
  tapAt(rig, 302, 314);  // Play
  idleFor(rig, 2);
  tapAt(rig, kPanelX, kPanelY);
  idleFor(rig, 25);
  const game::SelectorPlace at = game::selectorPlace(kLoop);
  tapAt(rig, at.x, at.y);
  const eng::SoundId loop = assets::snd(game::loopSound(kLoop));
  ASSERT_TRUE(e.audio().isPlaying(loop));

  int full = 0;
  for (int f = 0; f < 600; ++f) {
    if (f % 2 == 0) {
      tapAt(rig, kShoutX[(f / 2) % 6], kShoutY);
    } else {
      rig.frame({});
    }
    ASSERT_EQ(rig.mixer().voicesOf(loop), 1) << "frame " << f << " of the storm";
    ASSERT_TRUE(e.audio().isPlaying(loop)) << "frame " << f;
    full += rig.mixer().activeVoices() == rig.mixer().voiceCount() ? 1 : 0;
  }
  EXPECT_GT(full, 200) << "the storm must keep every voice busy much of the time";
  EXPECT_EQ(rig.mixer().droppedCommands(), 0u);

  const eng::Instance* selector = game::first(e, game::selectorType(kLoop));
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->picture, assets::pic(assets::Pic::S_numbers_green));
  tapAt(rig, at.x, at.y);  // the selector, still lit, stops its loop
  EXPECT_FALSE(e.audio().isPlaying(loop));
  idleFor(rig, 1);
  EXPECT_EQ(rig.mixer().voicesOf(loop), 0);
}

}  // namespace
