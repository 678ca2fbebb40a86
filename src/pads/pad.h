// A pad: a hold button with a sampled nay note, a hold ring and the row's nay swell.
#pragma once

#include "shell/actor.h"
#include "shell/touch_button.h"

namespace game {

class Pad final : public Actor {
 public:
  explicit Pad(int index) : index_(index) {}

  int index() const { return index_; }
  TouchLatch latch;   // ii and clicked (1 while pressed)
  int clickable = 0;  // 1 while the pad answers touches

  // custom handlers
  static constexpr int kRing = 0, kPress = 1, kRelease = 2, kRowReset = 3;

  // The erase question's panel clears the pad's latch. A note the pad started fades once no
  // finger is left on it: at once, or when the last finger lifts. A note that the replay
  // started (the pad is not touchable then) is the replay's and ends at its off dot.
  void letGo();

 private:
  void onCreate() override;
  void onStep() override;
  void onTimer(int timer) override;
  void onUser(int n) override;
  void onDraw(eng::Canvas& canvas) override;
  void describe(eng::VarSink& vars) const override;

  void press();
  void release();
  void holdTimer();
  void ring();
  void rowReset();
  bool touched() const;  // a touch point is held over the pad
  void fadeNote();

  const int index_;
  bool fadeOnLift_ = false;  // let go of under a finger: its note fades when the finger lifts
};

// Operations that other subsystems perform on the pads and the nays.
Pad& pad(eng::Engine& e, int index);
void setAllPadsClickable(eng::Engine& e, int clickable);
// Sets the row's nay picture to a scale, angle 0, not mirrored.
void setNayScale(eng::Engine& e, int row, double xscale, double yscale);

}  // namespace game
