/*
 * Computes the card and close button rectangles from the window size alone, keeping no state.
 */
#include "platform/sdl/card_layout.h"

#include <algorithm>

namespace sdl {
namespace {

constexpr double kMaxCardW = 420;
constexpr double kAspect = 1.5;  // card height per width
constexpr double kCloseSide = 44;
constexpr double kCloseInset = 8;

}  // namespace

CardLayout layoutCard(double windowW, double windowH) {
  const double margin = 0.05 * std::min(windowW, windowH);
  // A 400 by 800 window has a margin of 20 and a card 360 by 540 at (20, 130).
  const double w =
      std::max(0.0, std::min({windowW - 2 * margin, kMaxCardW, (windowH - 2 * margin) / kAspect}));
  const double h = w * kAspect;
  CardLayout out;
  out.card = {(windowW - w) / 2, (windowH - h) / 2, w, h};
  const double side = std::min(kCloseSide, w / 4);
  out.close = {out.card.x + w - side - kCloseInset, out.card.y + kCloseInset, side, side};
  return out;
}

}  // namespace sdl
