// The loop panel: its backdrop, the loops button (closed and open), the loop's play/stop
// toggle, the number badges, the bobbing music note and the "NEW" badge.
#include <cmath>
#include <string>

#include "draw.h"
#include "dsp.h"
#include "recipes.h"

namespace assetgen {
namespace {

using draw::Colour;
using draw::rgb;

// A circular arrow: the loop sign.
void loopArrow(cairo_t* cr, double cx, double cy, double r, Colour c) {
  constexpr double kStart = -0.35 * dsp::kPi, kEnd = 1.3 * dsp::kPi;
  draw::setColour(cr, c);
  cairo_set_line_width(cr, r * 0.3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, kStart, kEnd);
  cairo_stroke(cr);
  // the head, pointing along the circle at the end of the arc
  const double ex = cx + r * std::cos(kEnd), ey = cy + r * std::sin(kEnd);
  const double tx = -std::sin(kEnd), ty = std::cos(kEnd);  // direction of travel
  const double nx = std::cos(kEnd), ny = std::sin(kEnd);
  const double len = r * 0.75, half = r * 0.5;
  cairo_move_to(cr, ex + tx * len, ey + ty * len);
  cairo_line_to(cr, ex + nx * half, ey + ny * half);
  cairo_line_to(cr, ex - nx * half, ey - ny * half);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void paintLoopsButton(cairo_t* cr, const Frame& f, bool open) {
  draw::roundButton(cr, f.width, open);
  loopArrow(cr, f.width / 2.0, f.height / 2.0, f.width * 0.24, open ? draw::kInk : draw::kCream);
}

// Play and stop side by side: one button starts or stops the current loop.
void paintLoopToggle(cairo_t* cr, const Frame& f) {
  draw::roundButton(cr, f.width, false);
  draw::setColour(cr, draw::kCream);
  draw::playSymbol(cr, f.width * 0.36, f.height / 2.0, f.width * 0.3);
  draw::stopSymbol(cr, f.width * 0.68, f.height / 2.0, f.width * 0.2);
}

void paintPanel(cairo_t* cr, const Frame& f) {
  draw::roundedRect(cr, 0.0, -20.0, f.width, f.height + 20.0 - 1.0, 18.0);
  draw::setColour(cr, draw::kPanel);
  cairo_fill_preserve(cr);
  draw::setColour(cr, draw::withAlpha(draw::kGold, 0.7));
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
}

// Frame 0 blank; frame k the loop number k on a round badge.
void paintNumber(cairo_t* cr, const Frame& f, Colour ink) {
  if (f.index == 0) return;
  const double c = f.width / 2.0;
  draw::circle(cr, c, c, c - 4.0);
  draw::setColour(cr, rgb(0x140b07, 0.88));
  cairo_fill_preserve(cr);
  draw::setColour(cr, ink);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  draw::centredText(cr, std::to_string(f.index), c, c, {f.width * 0.43, true}, f.width - 22.0, ink);
}

// Two beamed eighth notes; frame 1 lit.
void paintMusicNote(cairo_t* cr, const Frame& f) {
  const bool lit = f.index == 1;
  const Colour ink = lit ? draw::kGlow : rgb(0x8a8a8a);
  if (lit)
    draw::glow(cr, f.width / 2.0, f.height / 2.0, f.width / 2.0,
               draw::withAlpha(draw::kGold, 0.55));
  const double s = f.width / 40.0;
  draw::setColour(cr, ink);
  for (const double x : {12.0, 28.0}) {
    cairo_save(cr);
    cairo_translate(cr, x * s - 3.0 * s, (x < 20.0 ? 30.0 : 27.0) * s);
    cairo_rotate(cr, -0.4);
    cairo_scale(cr, 5.0 * s, 3.6 * s);
    draw::circle(cr, 0.0, 0.0, 1.0);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, x * s + 0.6 * s, (x < 20.0 ? 11.0 : 8.0) * s, 2.2 * s, 19.0 * s);
    cairo_fill(cr);
  }
  cairo_move_to(cr, 12.6 * s, 10.0 * s);
  cairo_line_to(cr, 30.8 * s, 7.0 * s);
  cairo_line_to(cr, 30.8 * s, 12.0 * s);
  cairo_line_to(cr, 12.6 * s, 15.0 * s);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void paintNewBadge(cairo_t* cr, const Frame& f) {
  draw::buttonFace(cr, 1.0, 1.0, f.width - 2.0, f.height - 2.0, (f.height - 2.0) / 2.0,
                   rgb(0xf05a46), rgb(0xb3261a), draw::kCream);
  draw::centredText(cr, "NEW", f.width / 2.0, f.height / 2.0, {12.0, true}, f.width - 10.0,
                    rgb(0xffffff));
}

}  // namespace

PictureGroup loopPanelPictures() {
  return {"loop-panel",
          {
              {"S_button_2", [](cairo_t* cr, const Frame& f) { paintLoopsButton(cr, f, false); }},
              {"S_button_2b", [](cairo_t* cr, const Frame& f) { paintLoopsButton(cr, f, true); }},
              {"S_button_3", paintLoopToggle},
              {"S_button_4", paintPanel},
              {"S_numbers_white",
               [](cairo_t* cr, const Frame& f) { paintNumber(cr, f, rgb(0xffffff)); }},
              {"S_numbers_green",
               [](cairo_t* cr, const Frame& f) { paintNumber(cr, f, draw::kGreen); }},
              {"S_music_note", paintMusicNote},
              {"S_new_ahat", paintNewBadge},
          }};
}

}  // namespace assetgen
