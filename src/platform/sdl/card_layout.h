// Where the house interstitial's card and its close button sit in a window, in window points.
#pragma once

namespace sdl {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool contains(double px, double py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
};

struct CardLayout {
  Rect card;
  Rect close;
};

// A portrait card centred in the window, never larger than a phone's; the close button in its
// top-right corner is a comfortable finger's size.
CardLayout layoutCard(double windowW, double windowH);

}  // namespace sdl
