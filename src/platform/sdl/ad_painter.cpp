/*
 * Paints the house ads out of filled rectangles alone, text included. Places and sizes are worked
 * out in window points, and Painter::fill is where they become output pixels, so the layout does
 * not depend on the point scale. paintAds draws the banner first and the card after it, so the
 * card's dimming lies over the banner as well.
 */
#include "platform/sdl/ad_painter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/sdl/card_layout.h"
#include "platform/sdl/tiny_font.h"

namespace sdl {
namespace {

struct Colour {
  Uint8 r, g, b, a;
};

constexpr Colour kDim{0, 0, 0, 170};
constexpr Colour kCard{246, 238, 220, 255};
constexpr Colour kInk{62, 40, 24, 255};
constexpr Colour kReed{196, 150, 92, 255};
constexpr Colour kBanner{22, 58, 66, 255};
constexpr Colour kBannerInk{246, 238, 220, 255};
constexpr Colour kCloseFace{62, 40, 24, 255};
constexpr Colour kCloseInk{255, 255, 255, 255};

// Paints in window points; converts to output pixels.
class Painter {
 public:
  Painter(SDL_Renderer* r, double scale) : r_(r), s_(scale) {}

  void fill(const Rect& rect, Colour c) const {
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    // Places are rounded to the nearest pixel but sizes are rounded up, so thin parts do not
    // vanish and neighbouring font cells leave no gap. At scale 1.5, cells of one point at x 0 and
    // 1 start at pixels 0 and 2, each 2 wide.
    const SDL_Rect px{
        static_cast<int>(std::round(rect.x * s_)), static_cast<int>(std::round(rect.y * s_)),
        static_cast<int>(std::ceil(rect.w * s_)), static_cast<int>(std::ceil(rect.h * s_))};
    SDL_RenderFillRect(r_, &px);
  }

  // Text centred on `cx` with its top at `y`; `cell` is the size of one font cell in points.
  void text(std::string_view t, double cx, double y, double cell, Colour c) const {
    const double left = cx - textCells(t) * cell / 2;
    forEachInkCell(t, [&](int x, int row) {
      fill({left + x * cell, y + row * cell, cell, cell}, c);
    });
  }

 private:
  SDL_Renderer* r_;
  double s_;
};

// The largest whole cell size at which `t` fits in `width` points, at most `most`.
double cellFor(std::string_view t, double width, double most) {
  // At least 1, so a text without cells does not divide by zero.
  const int cells = std::max(1, textCells(t));
  // A text 95 cells wide in 272 points gets floor(2.86) = 2. The size does not drop below 1, even
  // if the text is then wider than `width`.
  return std::clamp(std::floor(width / cells), 1.0, most);
}

void paintCloseButton(const Painter& p, const Rect& b) {
  p.fill(b, kCloseFace);
  // An X of square dots along both diagonals.
  const int n = 9;
  const double dot = b.w * 0.12;
  for (int i = 0; i < n; ++i) {
    // t runs from 0.25 to 0.75 in eight equal steps; at i = 4 it is 0.5 and both diagonals share
    // the centre dot.
    const double t = 0.25 + 0.5 * i / (n - 1);
    const double x = b.x + t * b.w - dot / 2;
    p.fill({x, b.y + t * b.h - dot / 2, dot, dot}, kCloseInk);
    p.fill({x, b.y + (1 - t) * b.h - dot / 2, dot, dot}, kCloseInk);
  }
}

// An upright nay: a reed tube with its finger holes.
void paintNay(const Painter& p, double cx, double top, double height) {
  const double w = height * 0.08;
  p.fill({cx - w / 2, top, w, height}, kReed);
  for (int i = 0; i < 7; ++i) {
    const double hole = w * 0.45;
    // The tops of the holes run from 0.3 to 0.84 of the height.
    p.fill({cx - hole / 2, top + height * (0.3 + 0.09 * i), hole, hole}, kInk);
  }
  p.fill({cx - w / 2, top + height * 0.1, w, height * 0.015}, kInk);
}

void paintCard(const Painter& p, double windowW, double windowH) {
  const CardLayout l = layoutCard(windowW, windowH);
  p.fill({0, 0, windowW, windowH}, kDim);
  p.fill(l.card, kCard);
  const Rect& c = l.card;
  const double cx = c.x + c.w / 2;
  // Centred a fifth of the way across the card, not on cx. A card 500 wide gives cells of
  // floor(2.5) = 2 points.
  p.text("HOUSE AD", c.x + c.w * 0.2, c.y + 16, std::max(1.0, std::floor(c.w / 200)), kInk);
  paintNay(p, cx - c.w * 0.12, c.y + c.h * 0.12, c.h * 0.5);
  paintNay(p, cx + c.w * 0.12, c.y + c.h * 0.16, c.h * 0.46);
  const double body = c.w * 0.85;
  p.text("MORE INSTRUMENTS", cx, c.y + c.h * 0.7, cellFor("MORE INSTRUMENTS", body, 5), kInk);
  p.text("FROM THE MAKER OF NAY", cx, c.y + c.h * 0.82, cellFor("FROM THE MAKER OF NAY", body, 3),
         kInk);
  paintCloseButton(p, l.close);
}

void paintBanner(const Painter& p, const common::BannerRect& b) {
  const Rect r{b.x, b.y, b.w, b.h};
  p.fill(r, kBanner);
  const double cell = cellFor("MORE INSTRUMENTS", b.w * 0.8, std::floor(b.h / 12));
  // The text is taken as 7 cells high. A strip 50 high allows cells of up to 4, so the text is 28
  // high and starts 11 points down.
  p.text("MORE INSTRUMENTS", b.x + b.w / 2, b.y + (b.h - 7 * cell) / 2, cell, kBannerInk);
}

}  // namespace

void paintAds(SDL_Renderer* renderer, const common::HouseAds& ads, double windowW, double windowH,
              double pointScale) {
  const Painter p(renderer, pointScale);
  // Without blending the alpha of kDim would be ignored and the card's backdrop would hide the
  // frame completely.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  if (ads.banner().shown) paintBanner(p, ads.banner());
  if (ads.cardShown()) paintCard(p, windowW, windowH);
}

}  // namespace sdl
