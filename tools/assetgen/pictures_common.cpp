// Pictures used across screens: the clock digits, the ad overlay's black and the back-key
// notice.
#include <algorithm>
#include <string>

#include "draw.h"
#include "recipes.h"

namespace assetgen {
namespace {

// The digits 0 to 9, white (tinted when drawn), bold, all at one size on one baseline and
// centred in their cells, so that the clock does not jitter as it counts.
void paintDigit(cairo_t* cr, const Frame& f) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 100.0);
  double widest = 0.0, tallest = 0.0;
  for (int d = 0; d <= 9; ++d) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, std::to_string(d).c_str(), &e);
    widest = std::max(widest, e.width);
    tallest = std::max(tallest, e.height);
  }
  const double size = 100.0 * std::min((f.width - 3.0) / widest, (f.height - 6.0) / tallest);
  cairo_set_font_size(cr, size);
  const std::string digit = std::to_string(f.index);
  cairo_text_extents_t e;
  cairo_text_extents(cr, digit.c_str(), &e);
  const double baseline = (f.height + tallest * size / 100.0) / 2.0;
  cairo_move_to(cr, (f.width - e.width) / 2.0 - e.x_bearing, baseline);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_show_text(cr, digit.c_str());
}

void paintBlack(cairo_t* cr, const Frame&) {
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_paint(cr);
}

void paintBackAgain(cairo_t* cr, const Frame& f) {
  draw::roundedRect(cr, 2.0, 2.0, f.width - 4.0, f.height - 4.0, (f.height - 4.0) / 2.0);
  draw::setColour(cr, draw::kPanel);
  cairo_fill_preserve(cr);
  draw::setColour(cr, draw::withAlpha(draw::kGold, 0.6));
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
  draw::centredText(cr, "Press back again to return to the title screen", f.width / 2.0,
                    f.height / 2.0, {20.0, false}, f.width - 40.0, draw::kCream);
}

}  // namespace

PictureGroup commonPictures() {
  return {"common",
          {
              {"S_font0", paintDigit},
              {"S_black", paintBlack},
              {"S_backagain", paintBackAgain},
          }};
}

}  // namespace assetgen
