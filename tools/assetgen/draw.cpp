/*
 * Draws the shapes, gradients, text and button faces of the pictures on a Cairo context that the
 * caller owns. The shape helpers only add to the current path, while the symbols, glow and faces
 * also paint it, which clears it. Symbols use whatever source is set, so the colour has to be
 * chosen before the call; the faces and the glow set their own and leave it behind.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen::draw {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Blends alpha along with the colour. `x` is not clamped: 0 gives `a`, 1 gives `b`, and values
// outside extrapolate.
Colour mix(Colour a, Colour b, double x) {
  return {a.r + (b.r - a.r) * x, a.g + (b.g - a.g) * x, a.b + (b.b - a.b) * x,
          a.a + (b.a - a.a) * x};
}

Colour withAlpha(Colour c, double alpha) {
  return {c.r, c.g, c.b, alpha};
}

void setColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Capped at half the shorter side, so an oversized radius gives a pill instead of arcs that
  // cross.
  const double r = std::min({radius, w / 2.0, h / 2.0});
  // Without a new sub-path, cairo_arc would draw a line from the current point to the start of the
  // arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2.0, 0.0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0.0, kPi / 2.0);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2.0, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * kPi);
  cairo_close_path(cr);
}

void setVerticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0.0, y0, 0.0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0.0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1.0, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can be dropped here.
  cairo_pattern_destroy(p);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Colour c) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0.0, c.r, c.g, c.b, c.a);
  // A straight fade would still have 55% of the alpha here; 45% makes the core fall off faster and
  // the outer part linger.
  cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, c.a * 0.45);
  // Keeps the colour and drops only the alpha, so the edge does not shift in hue.
  cairo_pattern_add_color_stop_rgba(p, 1.0, c.r, c.g, c.b, 0.0);
  cairo_set_source(cr, p);
  circle(cr, cx, cy, radius);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, Font font,
                 double maxWidth, Colour c) {
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font.size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Text of size 20 that measures 300 wide with a maxWidth of 240 is set at size 16. It is then
  // measured again, because the centring below needs the extents of the new size.
  if (ext.width > maxWidth && ext.width > 0.0) {
    cairo_set_font_size(cr, font.size * maxWidth / ext.width);
    cairo_text_extents(cr, text.c_str(), &ext);
  }
  // The bearings lead from the text origin to the corner of the ink box, so taking them off
  // centres the visible ink, not the baseline or the advance.
  cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2.0, cy - ext.y_bearing - ext.height / 2.0);
  setColour(cr, c);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

void buttonFace(cairo_t* cr, double x, double y, double w, double h, double radius, Colour top,
                Colour bottom, Colour rim) {
  roundedRect(cr, x, y, w, h, radius);
  setVerticalGradient(cr, y, y + h, top, bottom);
  // Keeps the path, so that the rim is stroked along the same outline.
  cairo_fill_preserve(cr);
  setColour(cr, rim);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
  // A faint sheen on the upper half.
  roundedRect(cr, x + 3.0, y + 2.5, w - 6.0, h * 0.42, radius * 0.8);
  // The gradient runs out close to the sheen's lower edge, so no line shows there: at h = 100 the
  // shape ends at 44.5 and the gradient at 45.
  setVerticalGradient(cr, y, y + h * 0.45, rgb(0xffffff, 0.22), rgb(0xffffff, 0.0));
  cairo_fill(cr);
}

void playSymbol(cairo_t* cr, double cx, double cy, double size) {
  const double h = size;
  const double w = size * 0.87;
  // The triangle sits a tenth of its width right of a centred box, because its mass lies towards
  // the flat side.
  cairo_move_to(cr, cx - w * 0.4, cy - h / 2.0);
  cairo_line_to(cr, cx + w * 0.6, cy);
  cairo_line_to(cr, cx - w * 0.4, cy + h / 2.0);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void pauseSymbol(cairo_t* cr, double cx, double cy, double size) {
  // At size 20 the bars are 6 wide with a gap of 4, so the symbol spans 16 across and 20 down.
  const double bar = size * 0.3;
  cairo_rectangle(cr, cx - size * 0.4, cy - size / 2.0, bar, size);
  cairo_rectangle(cr, cx + size * 0.4 - bar, cy - size / 2.0, bar, size);
  cairo_fill(cr);
}

void stopSymbol(cairo_t* cr, double cx, double cy, double size) {
  roundedRect(cr, cx - size / 2.0, cy - size / 2.0, size, size, size * 0.12);
  cairo_fill(cr);
}

void roundButton(cairo_t* cr, double side, bool lit) {
  const double c = side / 2.0;
  // The 2-wide rim reaches one unit beyond the path, which leaves one unit free inside the frame.
  circle(cr, c, c, c - 2.0);
  setVerticalGradient(cr, 0.0, side, lit ? rgb(0xf3c15e) : rgb(0x3a2718),
                      lit ? rgb(0xb97a25) : rgb(0x1a0f08));
  cairo_fill_preserve(cr);
  setColour(cr, lit ? kCream : kGold);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
}

void tallButton(cairo_t* cr, double w, double h, bool lit) {
  // A radius of half the width makes both ends half circles.
  roundedRect(cr, 2.0, 2.0, w - 4.0, h - 4.0, (w - 4.0) / 2.0);
  setVerticalGradient(cr, 0.0, h, lit ? rgb(0xf3c15e) : rgb(0x3a2718),
                      lit ? rgb(0xb97a25) : rgb(0x1a0f08));
  cairo_fill_preserve(cr);
  setColour(cr, lit ? kCream : kGold);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
}

}  // namespace assetgen::draw
