// The more-games button O_more_games: a store link to the maker's developer listing whose
// width pulses, 0.12 either way over 48 frames. Its link timer is 1; timer 0 runs the pulse.
#pragma once

#include "promo/store_link.h"

namespace game {

class MoreGamesButton final : public StoreLink {
 public:
  static constexpr int kPulseTimer = 0, kLinkTimer = 1;

  MoreGamesButton() : StoreLink(&Globals::moreappslink, kLinkTimer) {}

  int grow = 1;  // 1 while it widens

 private:
  void onCreate() override;
  void onTimer(int timer) override;
  void onStep() override;
  void describe(eng::VarSink& vars) const override;
};

}  // namespace game
