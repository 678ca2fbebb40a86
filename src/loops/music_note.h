// The music note O_music_note: bobs 6 pixels either side of where its swing started while a
// loop plays, rests at its park position otherwise.
#pragma once

#include "shell/actor.h"

namespace game {

class MusicNote final : public Actor {
 public:
  static constexpr double kParkX = 419, kParkY = 112;

  int oon = 0;  // 1 while it bobs

  // Frame 0, still, at the park position. A timer still armed runs out without effect.
  void park();
  // Frame 1, moving up at half a pixel per frame from where it stands; the first leg is half
  // a swing long, so that it swings about its starting point.
  void startSwing();

 private:
  void onCreate() override;
  void onTimer(int timer) override;
  void describe(eng::VarSink& vars) const override;
};

void parkMusicNote(eng::Engine& e);
void swingMusicNote(eng::Engine& e);
// Moves it to the park position first, so that the swing starts afresh from there.
void swingMusicNoteFromPark(eng::Engine& e);

}  // namespace game
