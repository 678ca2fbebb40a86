// A shout button: a press button that plays its effect, lights its picture and, while a take
// is recorded, drops its dot.
#pragma once

#include "shell/actor.h"
#include "shell/touch_button.h"
#include "shouts/shout_table.h"

namespace game {

class ShoutButton final : public Actor {
 public:
  explicit ShoutButton(const ShoutRow& row) : row_(row) {}

  bool drawn() const { return row_.variants > 1; }

  TouchLatch latch;
  int old = 1;  // the variant the last press played (drawn buttons only)
  int aaa = 0;  // the variant drawn by the current press (drawn buttons only)

  static constexpr int kPress = 0;  // custom handler

 private:
  void onCreate() override;
  void onStep() override;
  void onTimer(int timer) override;
  void onUser(int n) override;
  void describe(eng::VarSink& vars) const override;

  void press();
  int nextVariant();
  void playVariant(int variant);
  void dropVariant(int variant);

  const ShoutRow row_;
};

}  // namespace game
