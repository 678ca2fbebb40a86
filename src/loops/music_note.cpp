/*
 * Moves the note by timed reversals of its vertical speed: a swing begins upward, and each timer
 * run turns it round while oon is 1.
 */
#include "loops/music_note.h"

#include "engine/var_sink.h"

namespace game {
namespace {

constexpr double kSpeed = 0.5;
// At 0.5 pixel a frame, 12 frames rise 6 pixels; each 24 after that cross 12, from 6 above the
// start to 6 below and back.
constexpr int kFirstLeg = 12, kLeg = 24;

}  // namespace

void MusicNote::park() {
  show(Pic::S_music_note, 0, 0);
  oon = 0;
  hspeed = vspeed = 0;
  x = kParkX;
  y = kParkY;
}

void MusicNote::startSwing() {
  show(Pic::S_music_note, 1, 0);
  oon = 1;
  setMotion(90, kSpeed);
  arm(0, kFirstLeg);
}

void MusicNote::onCreate() {
  oon = 0;
  show(Pic::S_music_note, 0, 0);
}

void MusicNote::onTimer(int timer) {
  // A timer that outlives park() ends here and is not rearmed.
  if (timer != 0 || oon != 1) return;
  vspeed = -vspeed;
  arm(0, kLeg);
}

void MusicNote::describe(eng::VarSink& vars) const {
  vars.var("oon", oon);
}

void parkMusicNote(eng::Engine& e) {
  each<MusicNote>(e, Obj::O_music_note, [](MusicNote& n) { n.park(); });
}

void swingMusicNote(eng::Engine& e) {
  each<MusicNote>(e, Obj::O_music_note, [](MusicNote& n) { n.startSwing(); });
}

void swingMusicNoteFromPark(eng::Engine& e) {
  each<MusicNote>(e, Obj::O_music_note, [](MusicNote& n) {
    n.x = MusicNote::kParkX;
    n.y = MusicNote::kParkY;
    n.startSwing();
  });
}

}  // namespace game
