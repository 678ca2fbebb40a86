// A loop selector O_number_k: starts loop k and silences the others, or stops loop k if it
// is playing. Green while its loop is the one playing.
#pragma once

#include "shell/actor.h"
#include "shell/touch_button.h"

namespace game {

class Selector final : public Actor {
 public:
  explicit Selector(int k) : k_(k) {}

  TouchLatch latch;
  int thisisnumber = 0;

 private:
  void onCreate() override;
  void onStep() override;
  void describe(eng::VarSink& vars) const override;

  void press();
  void stopOwnLoop();
  void startOwnLoop();

  const int k_;
};

}  // namespace game
