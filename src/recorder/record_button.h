// The record button O_record: starts and cancels the count-in, ends a take, toggles the erase
// question once a take is held, and runs the clock's tick while recording. The count-in and
// the transport read and write its fields.
#pragma once

#include "shell/actor.h"
#include "shell/touch_button.h"

namespace game {

// Frames advanced per frame by the record button's picture while a take records or plays.
inline constexpr double kRecordAnimSpeed = 0.045;

class RecordButton final : public Actor {
 public:
  // recording
  static constexpr int kIdle = 0, kRecording = 1, kTakeHeld = 2;
  static constexpr int kClockTick = 0;  // frame timer
  static constexpr int kClockTickFrames = 60;

  int recording = kIdle;
  int savesecs = 0, savemins = 0;  // the take's length, saved when it ended
  TouchLatch latch;

 private:
  void onCreate() override;
  void onStep() override;
  void onTimer(int timer) override;
  void onUser(int n) override;
  void describe(eng::VarSink& vars) const override;

  void press();
  void pressIdle();
  void endTake();
  void toggleQuestion();
  void clockTick();
};

// The scene's record button; null if there is none.
RecordButton* recordButton(eng::Engine& e);
// Sets the picture of every record button.
void showRecordButton(eng::Engine& e, Pic picture, double frameIndex, double speed);

// A take put back from outside the game (a file, a link, the one kept from the last run) is
// held as if its recording had just ended. First the way is cleared as a new count-in clears
// it, without its cue: a pass ends (its notes fade and the pads take touches again), the erase
// question closes, the strip and the transport go. The caller then lays the take's dots and
// its end dot, and holdLoadedTake sets the record button, the clock and the play button as
// the end of that recording left them, the clock reading `secs` and `mins`.
void clearForLoadedTake(eng::Engine& e);
void holdLoadedTake(eng::Engine& e, int secs, int mins);

void bindRecordButton(eng::TypeRegistry& types);

}  // namespace game
