// Draws the house ads over the presented frame: the banner strip where the game put it and,
// while it is shown, the interstitial card covering the window.
#pragma once

#include <SDL.h>

#include "platform/common/house_ads.h"

namespace sdl {

// `pointScale`: output pixels per window point (above 1 on a HiDPI display).
void paintAds(SDL_Renderer* renderer, const common::HouseAds& ads, double windowW, double windowH,
              double pointScale);

}  // namespace sdl
