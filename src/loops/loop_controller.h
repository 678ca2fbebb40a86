// The loop controller O_number_control: makes and removes the selectors when the panel asks,
// holds which loop plays and shows the current loop (its frame) green while a loop plays.
#pragma once

#include <utility>

#include "shell/actor.h"

namespace game {

class LoopController final : public Actor {
 public:
  static constexpr int kCreate = 1, kDestroy = 0, kAtRest = 2;

  int oon = kDestroy;   // a request of the panel, kAtRest once carried out
  int ahatplaying = 0;  // the loop that plays, 0 for none

  // The frame is the only record of the current loop.
  int currentLoop() const { return static_cast<int>(frame); }
  void showLoop(Pic colour, int k) { show(colour, k, 0); }
  void recolour(Pic colour) { picture = assets::pic(colour); }

 private:
  void onCreate() override;
  void onStep() override;
  void describe(eng::VarSink& vars) const override;
};

LoopController* loopController(eng::Engine& e);

template <class F>
void eachLoopController(eng::Engine& e, F&& f) {
  each<LoopController>(e, Obj::O_number_control, std::forward<F>(f));
}

inline void askLoopController(eng::Engine& e, int request) {
  eachLoopController(e, [request](LoopController& c) { c.oon = request; });
}

}  // namespace game
