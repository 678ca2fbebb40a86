// Sends SDL's input events where they belong: to the touch slots in scene pixels, or to the
// house interstitial while its card covers the scene. SDL's mouse events made from touches
// and touches made from the mouse are dropped, so nothing is counted twice.
#pragma once

#include <SDL.h>

#include "platform/common/house_ads.h"
#include "platform/common/letterbox.h"
#include "platform/common/touch_slots.h"

namespace sdl {

using common::Letterbox;
using common::PixelRect;
using common::Point;

struct InputView {
  Point points;              // the window's size in points
  Letterbox scene;           // the scene within it, in points
  bool touchDevice = false;  // with one, the mouse is not a touch
};

class InputRouter {
 public:
  InputRouter(common::TouchSlots& latch, common::HouseAds& ads) : latch_(latch), ads_(ads) {}

  // Returns true when the event was input, whether used or dropped.
  bool handle(const SDL_Event& e, const InputView& view);
  // Before each latch: when the card has just come up, every touch is lifted from the scene.
  void sync();

 private:
  void card(const SDL_Event& e, const InputView& view);
  void finger(const SDL_Event& e, const InputView& view);
  void mouse(const SDL_Event& e, const InputView& view);
  void key(const SDL_KeyboardEvent& k);

  common::TouchSlots& latch_;
  common::HouseAds& ads_;
  bool cardWasShown_ = false;
};

}  // namespace sdl
