// The fourteen loop selectors: selector k (1 to 14) has the object type O_number_k, the loop
// snd_ahat_k, frame k of the number pictures and a place in the panel's two rows of seven.
#pragma once

#include "assets/catalog.h"

namespace game {

inline constexpr int kSelectors = 14;

inline constexpr assets::Obj selectorType(int k) {
  return assets::offset(assets::Obj::O_number_1, k - 1);
}
inline constexpr assets::Snd loopSound(int k) {
  return assets::offset(assets::Snd::snd_ahat_1, k - 1);
}

struct SelectorPlace {
  double x, y;
};

// Index k - 1.
inline constexpr SelectorPlace kSelectorPlaces[kSelectors] = {
    {46, 209}, {133, 209}, {220, 209}, {307, 209}, {394, 209}, {481, 209}, {568, 209},
    {46, 290}, {133, 290}, {220, 290}, {307, 290}, {394, 290}, {481, 290}, {568, 290},
};

inline constexpr SelectorPlace selectorPlace(int k) {
  return kSelectorPlaces[k - 1];
}

static_assert(selectorType(kSelectors) == assets::Obj::O_number_14);
static_assert(loopSound(kSelectors) == assets::Snd::snd_ahat_14);

}  // namespace game
