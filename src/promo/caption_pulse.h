// The caption O_kestrin_txt, which also pulses the other three sibling captions in step with
// it: 25 frames growing, 25 shrinking, from their placed scales.
#pragma once

#include "shell/actor.h"

namespace game {

class CaptionPulse final : public Actor {
 public:
  int upit = 1;  // 1 while the captions grow

 private:
  void onCreate() override;
  void onTimer(int timer) override;
  void onStep() override;
  void describe(eng::VarSink& vars) const override;
};

}  // namespace game
