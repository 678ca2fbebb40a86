// The play/stop button O_button_3: stops the playing loop, or starts the current one when
// none plays, whether the panel is open or not. A free press button: every landing counts.
#pragma once

#include "shell/actor.h"
#include "shell/touch_button.h"

namespace game {

class LoopController;

class PlayStopButton final : public Actor {
 public:
  TouchLatch latch;  // only ii: there is no latch

 private:
  void onCreate() override;
  void onStep() override;
  void describe(eng::VarSink& vars) const override;

  void press();
  void stopLoop();
  void startLoop(const LoopController& controller);
};

}  // namespace game
