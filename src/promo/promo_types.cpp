/*
 * Ties the promo objects to their classes; one StoreLink class serves four of them, each with its
 * own link.
 */
#include "promo/caption_pulse.h"
#include "promo/more_games.h"
#include "promo/store_link.h"
#include "shell/bind.h"

namespace game {
namespace {

constexpr int kCircleLinkTimer = 0;
constexpr double kBadgeOpacity = 0.9;

class StoreBadge final : public Actor {
  void onCreate() override { alpha = kBadgeOpacity; }
};

}  // namespace

void bindPromo(eng::TypeRegistry& types) {
  bind<MoreGamesButton>(types, Obj::O_more_games);
  bind<StoreLink>(types, Obj::O_kestrin_circle, &Globals::kestrinlink, kCircleLinkTimer);
  bind<StoreLink>(types, Obj::O_morvic_circle, &Globals::morviclink, kCircleLinkTimer);
  bind<StoreLink>(types, Obj::O_selk_circle, &Globals::selklink, kCircleLinkTimer);
  bind<StoreLink>(types, Obj::O_dravi_click, &Globals::dravilink, kCircleLinkTimer);
  // Bound to one caption only: on all four, each would be scaled four times a step.
  bind<CaptionPulse>(types, Obj::O_kestrin_txt);
  bind<StoreBadge>(types, Obj::O_store_badge);
}

}  // namespace game
