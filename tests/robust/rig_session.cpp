/*
 * Drives the rig through a fixed script of taps, holds and idle frames, and samples the game's
 * objects and sounds between the steps. Each step builds on the state the one before left, so the
 * order and the waits matter; a step that fails shows as a false flag and the script carries on.
 */
#include "robust/rig_session.h"

#include "recorder/record_button.h"
#include "shell/actor.h"

namespace robust {
namespace {

using assets::Obj;

constexpr double kRecordX = 60, kTransportY = 109, kPlayX = 215, kLoopX = 470;

}  // namespace

void tapAt(fuzzing::GameRig& rig, double x, double y) {
  eng::InputFrame in;
  in.touch[0].down = in.touch[0].up = true;
  in.touch[0].x = x;
  in.touch[0].y = y;
  rig.frame(in);
}

void idleFor(fuzzing::GameRig& rig, int frames) {
  for (int i = 0; i < frames; ++i) rig.frame({});
}

SessionSeen playSession(fuzzing::GameRig& rig) {
  SessionSeen seen;
  eng::Engine& e = rig.engine();
  idleFor(rig, 2);
  tapAt(rig, 302, 314);  // Play
  idleFor(rig, 2);
  seen.playing = !game::exists(e, Obj::O_play);
  tapAt(rig, kRecordX, kTransportY);  // count-in
  idleFor(rig, 120);
  eng::InputFrame hold;
  hold.touch[1] = {true, true, false, 90, 440};  // a2
  rig.frame(hold);
  seen.tookNote = game::isPlaying(e, assets::Snd::snd_a2);
  // The press belongs to the first frame only; the 40 frames after it repeat the touch as a plain
  // hold.
  hold.touch[1].down = false;
  for (int i = 0; i < 40; ++i) rig.frame(hold);
  hold.touch[1] = {false, false, true, 90, 440};
  rig.frame(hold);
  tapAt(rig, 55, 912);  // a shout
  idleFor(rig, 30);
  tapAt(rig, kRecordX, kTransportY);  // the take ends
  const game::RecordButton* rec = game::recordButton(e);
  seen.heldTake = rec != nullptr && rec->recording == game::RecordButton::kTakeHeld &&
                  game::exists(e, Obj::O_end_record_dot);
  tapAt(rig, kPlayX, kTransportY);  // playback
  // Sampled before the wait, since a stick that never appeared would also be absent afterwards. A
  // pass still running after 600 frames leaves passEnded false.
  const bool started = game::exists(e, Obj::O_reading_stick);
  for (int i = 0; i < 600 && game::exists(e, Obj::O_reading_stick); ++i) rig.frame({});
  seen.passEnded =
      started && !game::exists(e, Obj::O_reading_stick) && game::exists(e, Obj::O_end_record_dot);
  tapAt(rig, kLoopX, kTransportY);  // the current loop
  idleFor(rig, 5);
  seen.loopPlayed = game::isPlaying(e, assets::Snd::snd_ahat_1);
  tapAt(rig, kLoopX, kTransportY);
  idleFor(rig, 5);
  return seen;
}

}  // namespace robust
