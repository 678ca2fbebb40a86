// The playing field: the background, the four nays and the lit finger holes (pads).
#include <array>
#include <cmath>
#include <string>

#include "draw.h"
#include "dsp.h"
#include "layout.h"
#include "nay_drawing.h"
#include "recipes.h"

namespace assetgen {
namespace {

using draw::rgb;

constexpr double kPi = dsp::kPi;

// An eight-pointed star (two squares) of radius r.
void starPath(cairo_t* cr, double cx, double cy, double r) {
  for (const double turn : {0.0, kPi / 4.0}) {
    for (int k = 0; k < 4; ++k) {
      const double a = turn + k * kPi / 2.0;
      const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
      if (k == 0) {
        cairo_move_to(cr, x, y);
      } else {
        cairo_line_to(cr, x, y);
      }
    }
    cairo_close_path(cr);
  }
}

// A faint lattice of eight-pointed stars, as carved in a wooden screen.
void drawLattice(cairo_t* cr, const Frame& f) {
  constexpr double kStep = 64.0;
  cairo_set_line_width(cr, 1.2);
  for (int row = 0; row * kStep <= f.height + kStep; ++row) {
    for (int col = 0; col * kStep <= f.width + kStep; ++col) {
      const double x = col * kStep + (row % 2 == 0 ? 0.0 : kStep / 2.0);
      const double y = row * kStep * 0.5;
      starPath(cr, x, y, 14.0);
      draw::circle(cr, x, y, 3.0);
    }
  }
  draw::setColour(cr, rgb(0xe8b04a, 0.05));
  cairo_stroke(cr);
}

void paintBackground(cairo_t* cr, const Frame& f) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0.0, 0.0, 0.0, f.height);
  cairo_pattern_add_color_stop_rgb(p, 0.0, 0.19, 0.11, 0.07);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.13, 0.075, 0.045);
  cairo_pattern_add_color_stop_rgb(p, 1.0, 0.06, 0.03, 0.02);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  drawLattice(cr, f);
  // Lamplight in the middle, darker corners.
  cairo_pattern_t* v = cairo_pattern_create_radial(f.width / 2.0, f.height * 0.45, 60.0,
                                                   f.width / 2.0, f.height * 0.45, f.height * 0.7);
  cairo_pattern_add_color_stop_rgba(v, 0.0, 1.0, 0.75, 0.4, 0.07);
  cairo_pattern_add_color_stop_rgba(v, 1.0, 0.0, 0.0, 0.0, 0.45);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
  // The recorder's band at the top and the shouts' shelf near the bottom.
  for (const auto& [y0, y1] : {std::pair{0.0, 150.0}, std::pair{878.0, 946.0}}) {
    cairo_rectangle(cr, 0.0, y0, f.width, y1 - y0);
    draw::setColour(cr, rgb(0x000000, 0.28));
    cairo_fill(cr);
    for (const double y : {y0 + 0.5, y1 - 0.5}) {
      if (y < 1.0) continue;
      cairo_move_to(cr, 0.0, y);
      cairo_line_to(cr, f.width, y);
    }
    draw::setColour(cr, rgb(0xe8b04a, 0.35));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
}

// Each nay a slightly different cane.
constexpr std::array<draw::Colour, 4> kCanes{rgb(0xc99a55), rgb(0xb9834a), rgb(0xd4b177),
                                             rgb(0xa8703f)};

Painter nayPainter(int nay) {
  return [nay](cairo_t* cr, const Frame& f) {
    const layout::NayHoles holes = layout::nayHoles(nay);
    NayShape s;
    s.cx = holes.x;
    s.top = 2.0;
    s.mouthpiece = 30.0;
    s.bottom = f.height - 2.0;
    s.width = 44.0;
    s.holes = holes.y;
    s.holeWidth = 20.0;
    s.holeHeight = 24.0;
    drawNay(
        cr, s,
        {kCanes[static_cast<std::size_t>(nay)], dsp::seedFrom("nay") + static_cast<unsigned>(nay)});
  };
}

// The lit hole: warm light welling out of the finger hole. Frame 0 stays empty (the hole is
// part of the nay). `yScale` undoes the pad's vertical stretch so that the light is round.
void paintLitHole(cairo_t* cr, const Frame& f, double yScale) {
  if (f.index == 0) return;
  cairo_translate(cr, f.width / 2.0, f.height / 2.0);
  cairo_scale(cr, 1.0, 1.0 / yScale);
  const double reach = std::min(f.width / 2.0, f.height * yScale / 2.0) - 1.0;
  draw::glow(cr, 0.0, 0.0, reach, draw::withAlpha(draw::kGlow, 0.75));
  cairo_save(cr);
  cairo_scale(cr, 10.0, 12.0);
  draw::circle(cr, 0.0, 0.0, 1.0);
  cairo_restore(cr);
  draw::setColour(cr, rgb(0xfff4d6, 0.9));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  draw::glow(cr, 0.0, 0.0, 9.0, rgb(0xfff8e8, 0.8));
}

}  // namespace

PictureGroup playfieldPictures() {
  PictureGroup g{"playfield", {{"S_background", paintBackground}}};
  for (int nay = 0; nay < 4; ++nay) {
    g.recipes.push_back({"S_nay_" + std::to_string(nay + 1), nayPainter(nay)});
  }
  g.recipes.push_back({"S_pad", [](cairo_t* cr, const Frame& f) { paintLitHole(cr, f, 1.0); }});
  g.recipes.push_back({"S_pad1", [](cairo_t* cr, const Frame& f) {
                         paintLitHole(cr, f, layout::nayHoles(0).tallPadYScale);
                       }});
  return g;
}

}  // namespace assetgen
