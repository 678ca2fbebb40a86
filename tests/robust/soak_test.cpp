// Soak: hours of random play through the whole game (a random player, with now and then a step
// of raw touch storm: wild touches, keys, the network and the ad network misbehaving), every
// invariant of the scene and of the sound bookkeeping checked every frame. Every ten simulated
// minutes the game is brought to rest with the take it holds: the scene then holds exactly the
// fixed playing screen, the take's dots and its play button; after a restart it holds the fixed
// screen alone, and the heap holds no more than it did at the first of these checkpoints.
//
// One simulated hour by default; NAY_SOAK_HOURS=24 for a day (a few minutes), e.g. under the
// sanitizers: NAY_SOAK_HOURS=24 build/asan/tests/nay_tests --gtest_filter='Soak.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fuzz/invariants.h"
#include "fuzz/sound_checks.h"
#include "loops/panel_button.h"
#include "recorder/record_button.h"
#include "robust/heap_in_use.h"
#include "robust/random_player.h"
#include "robust/rig_session.h"
#include "robust/storm_feed.h"
#include "shell/actor.h"

namespace {

using assets::Obj;
using fuzzing::GameRig;
using robust::idleFor;
using robust::tapAt;

constexpr std::int64_t kFramesPerHour = 60 * 60 * 60;
constexpr std::int64_t kCheckpointFrames = kFramesPerHour / 6;
// What the heap may gain after the first checkpoint: containers that keep the room of the
// largest take so far. A leak of one small block per press passes this within the hour.
constexpr std::size_t kHeapSlack = 128 * 1024;
// One action in this many is a raw storm step rather than the player's.
constexpr int kStormEvery = 20;
// The sound bookkeeping is checked every this many frames: a stray voice lasts as long as its
// sample, and asking the mixer about every sound costs more than a frame of the game (the
// fuzzer checks it every frame).
constexpr std::int64_t kSoundCheckEvery = 10;

double soakHours() {
  const char* h = std::getenv("NAY_SOAK_HOURS");
  return h != nullptr ? std::atof(h) : 1.0;
}

bool has(GameRig& rig, Obj o) {
  return game::exists(rig.engine(), o);
}

// Ends whatever is under way, the way a player would, keeping the take: the title screen is
// left, a count-in runs into its recording, a recording is ended, the question closed, a pass
// stopped, the loop panel closed; then the notices, overlays and rings run out.
void bringToRest(GameRig& rig) {
  if (has(rig, Obj::O_play)) {
    tapAt(rig, 302, 314);
    idleFor(rig, 5);
  }
  if (has(rig, Obj::O_1234)) idleFor(rig, 120);
  if (has(rig, Obj::O_writing_stick)) tapAt(rig, 60, 109);
  idleFor(rig, 3);
  if (has(rig, Obj::O_are_you_sure_Y)) tapAt(rig, 60, 109);
  if (has(rig, Obj::O_reading_stick)) tapAt(rig, 270, 109);
  const auto* panel = game::firstAs<game::PanelButton>(rig.engine(), Obj::O_button_2);
  if (panel != nullptr && panel->oon == 1) tapAt(rig, 578, 109);
  idleFor(rig, 400);
}

// Back twice: the scene starts again without the take; then Play, and rest.
void restartWithoutTake(GameRig& rig) {
  eng::InputFrame back;
  back.backReleased = true;
  rig.frame(back);
  idleFor(rig, 2);
  rig.frame(back);
  idleFor(rig, 2);
  bringToRest(rig);
}

// The playing screen at rest, with nothing recorded.
int fixedScene() {
  GameRig rig(1);
  idleFor(rig, 2);
  bringToRest(rig);
  return rig.engine().scene().liveCount();
}

struct Tally {
  std::int64_t frames = 0, titleFrames = 0, takeFrames = 0, passFrames = 0, questionFrames = 0;
  int checkpoints = 0, restarts = 0;
};

void count(GameRig& rig, Tally& t, bool& title) {
  ++t.frames;
  const bool nowTitle = has(rig, Obj::O_play);
  if (nowTitle && !title) ++t.restarts;
  title = nowTitle;
  if (nowTitle) ++t.titleFrames;
  const game::RecordButton* rec = game::recordButton(rig.engine());
  if (rec != nullptr && rec->recording == game::RecordButton::kTakeHeld) ++t.takeFrames;
  if (has(rig, Obj::O_reading_stick)) ++t.passFrames;
  if (has(rig, Obj::O_are_you_sure_Q)) ++t.questionFrames;
}

TEST(Soak, HoursOfRandomPlayKeepTheSceneAndHeapSteady) {
  const double hours = soakHours();
  const std::int64_t total = static_cast<std::int64_t>(hours * static_cast<double>(kFramesPerHour));
  const int fixed = fixedScene();
  GameRig rig(7);
  fuzzing::TouchStorm storm;
  robust::StormFeed feed(7);
  robust::RandomPlayer<fuzzing::TouchStorm> player(storm, 7);
  fuzzing::InvariantChecker checker;
  Tally tally;
  bool title = true;
  std::size_t firstHeap = 0;
  std::int64_t nextCheckpoint = kCheckpointFrames;
  for (std::int64_t action = 0; tally.frames < total; ++action) {
    const int frames = action % kStormEvery == 0 ? feed.step(storm, rig) : player.act();
    for (int n = frames; n > 0; --n) {
      rig.frame(storm.input());
      storm.frameDone();
      player.frameDone();
      ASSERT_EQ(checker.afterFrame(rig.engine()), "") << "after " << tally.frames << " frames";
      if (tally.frames % kSoundCheckEvery == 0) {
        ASSERT_EQ(fuzzing::checkSounds(rig), "") << "after " << tally.frames << " frames";
      }
      count(rig, tally, title);
    }
    if (tally.frames < nextCheckpoint) continue;
    nextCheckpoint += kCheckpointFrames;
    player.liftAll();
    storm.liftAll();
    rig.frame(storm.input());
    storm.frameDone();
    player.frameDone();
    bringToRest(rig);
    const game::RecordButton* rec = game::recordButton(rig.engine());
    ASSERT_NE(rec, nullptr);
    const int takeNeeds =
        fuzzing::dotCount(rig.engine()) + (rec->recording == game::RecordButton::kTakeHeld ? 1 : 0);
    EXPECT_EQ(rig.engine().scene().liveCount(), fixed + takeNeeds)
        << "checkpoint " << tally.checkpoints << ": the scene holds more than the take needs";
    restartWithoutTake(rig);
    EXPECT_EQ(rig.engine().scene().liveCount(), fixed) << "checkpoint " << tally.checkpoints;
    const std::size_t heap = robust::heapInUse();
    if (tally.checkpoints == 0) firstHeap = heap;
    EXPECT_LE(heap, firstHeap + kHeapSlack)
        << "checkpoint " << tally.checkpoints << ": the heap grew from " << firstHeap << " to "
        << heap << " bytes";
    ++tally.checkpoints;
  }
  RecordProperty("simulated_hours", std::to_string(hours));
  RecordProperty("frames", std::to_string(tally.frames));
  std::cout << "[ soak ] " << hours << " h: " << tally.frames << " frames, " << tally.checkpoints
            << " checkpoints, " << tally.restarts << " restarts; title " << tally.titleFrames
            << ", take held " << tally.takeFrames << ", pass " << tally.passFrames << ", question "
            << tally.questionFrames << " frames; heap " << firstHeap << " -> "
            << robust::heapInUse() << " bytes\n";
}

}  // namespace
