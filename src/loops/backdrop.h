// The panel's backdrop O_button_4: fades in while the panel opens and tells the loop
// controller to make the selectors once it is half opaque; fades out while it closes.
#pragma once

#include "shell/actor.h"

namespace game {

class Backdrop final : public Actor {
 public:
  static constexpr int kFadeOut = 0, kFadeIn = 1, kAtRest = 2;

  int oon = kFadeOut;

 private:
  void onCreate() override;
  void onStep() override;
  void describe(eng::VarSink& vars) const override;
};

Backdrop* backdrop(eng::Engine& e);

inline void setBackdropFade(eng::Engine& e, int fade) {
  each<Backdrop>(e, Obj::O_button_4, [fade](Backdrop& b) { b.oon = fade; });
}

}  // namespace game
