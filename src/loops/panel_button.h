// The panel button O_button_2: opens and closes the loop panel. While the panel is open the
// first pad of each row is shortened to make room for it.
#pragma once

#include "shell/actor.h"
#include "shell/touch_button.h"

namespace game {

class PanelButton final : public Actor {
 public:
  int oon = 0;  // 1 while the panel is open
  TouchLatch latch;

 private:
  void onCreate() override;
  void onStep() override;
  void describe(eng::VarSink& vars) const override;

  void press();
  void open();
  void close();
};

}  // namespace game
