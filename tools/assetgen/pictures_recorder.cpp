// The recorder: record button (red and green), count-in, clock colon, level bar, play/pause
// and stop buttons, the erase question and the strip's one-pixel markers.
#include <array>
#include <string>

#include "draw.h"
#include "recipes.h"

namespace assetgen {
namespace {

using draw::Colour;
using draw::rgb;

// Frame 0: the lamp at rest; frames 1 to 3: the lamp pulsing brighter and wider.
void paintRecordLamp(cairo_t* cr, const Frame& f, Colour lamp) {
  const double c = f.width / 2.0;
  draw::circle(cr, c, c, c - 3.0);
  draw::setVerticalGradient(cr, 0.0, f.height, rgb(0x4a3626), rgb(0x130b06));
  cairo_fill_preserve(cr);
  draw::setColour(cr, draw::kGold);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  const double pulse = f.index / 3.0;  // 0 at rest, 1 at the brightest
  if (f.index > 0)
    draw::glow(cr, c, c, c * (0.62 + 0.3 * pulse), draw::withAlpha(lamp, 0.5 + 0.3 * pulse));
  const double r = c * (0.46 + 0.08 * pulse);
  cairo_pattern_t* p = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.35, r * 0.1, c, c, r);
  const Colour hot = draw::mix(lamp, draw::kCream, f.index > 0 ? 0.35 + 0.2 * pulse : 0.2);
  const Colour deep = f.index > 0 ? lamp : draw::mix(lamp, rgb(0x000000), 0.3);
  cairo_pattern_add_color_stop_rgb(p, 0.0, hot.r, hot.g, hot.b);
  cairo_pattern_add_color_stop_rgb(p, 1.0, deep.r, deep.g, deep.b);
  draw::circle(cr, c, c, r);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Count-in: the digits 1 to 4 on a dark disc; the last count in gold.
void paintCountIn(cairo_t* cr, const Frame& f) {
  const double c = f.width / 2.0;
  draw::circle(cr, c, c, c - 6.0);
  draw::setColour(cr, rgb(0x120a06, 0.78));
  cairo_fill_preserve(cr);
  draw::setColour(cr, f.index == 3 ? draw::kGlow : draw::kGold);
  cairo_set_line_width(cr, 5.0);
  cairo_stroke(cr);
  draw::centredText(cr, std::to_string(f.index + 1), c, c, {130.0, true}, f.width * 0.6,
                    f.index == 3 ? draw::kGlow : draw::kCream);
}

void paintTwoDots(cairo_t* cr, const Frame& f) {
  draw::setColour(cr, rgb(0xffffff));
  draw::circle(cr, f.width / 2.0, 7.0, 2.6);
  draw::circle(cr, f.width / 2.0, 17.0, 2.6);
  cairo_fill(cr);
}

// Five segments; frame k lights the first k + 1, green through amber to red.
void paintLevelBar(cairo_t* cr, const Frame& f) {
  constexpr std::array<Colour, 5> kLit{rgb(0x3fcf6a), rgb(0x6fd84a), rgb(0xc9d83a), rgb(0xf0a030),
                                       rgb(0xe0392b)};
  constexpr int kSegments = 5;
  const double step = static_cast<double>(f.width) / kSegments;
  for (int i = 0; i < kSegments; ++i) {
    draw::roundedRect(cr, i * step + 1.0, 1.0, step - 2.0, f.height - 2.0, 2.0);
    const bool lit = i <= f.index;
    draw::setColour(cr, lit ? kLit[static_cast<std::size_t>(i)] : rgb(0x3a3028, 0.8));
    cairo_fill(cr);
  }
}

// Standing pills: the two sit 55 pixels apart, and a thumb needs them taller than that.
void paintPlayPause(cairo_t* cr, const Frame& f) {
  draw::tallButton(cr, f.width, f.height, false);
  draw::setColour(cr, draw::kCream);
  if (f.index == 0) {
    draw::playSymbol(cr, f.width / 2.0, f.height / 2.0, f.width * 0.42);
  } else {
    draw::pauseSymbol(cr, f.width / 2.0, f.height / 2.0, f.width * 0.38);
  }
}

void paintStop(cairo_t* cr, const Frame& f) {
  draw::tallButton(cr, f.width, f.height, false);
  draw::setColour(cr, draw::kCream);
  draw::stopSymbol(cr, f.width / 2.0, f.height / 2.0, f.width * 0.36);
}

// The question sits in the upper part; the Yes and No buttons are laid over the lower part.
void paintQuestion(cairo_t* cr, const Frame& f) {
  draw::roundedRect(cr, 2.0, 2.0, f.width - 4.0, f.height - 4.0, 18.0);
  draw::setVerticalGradient(cr, 0.0, f.height, rgb(0x2c1c12, 0.96), rgb(0x140b07, 0.96));
  cairo_fill_preserve(cr);
  draw::setColour(cr, draw::kGold);
  cairo_set_line_width(cr, 3.0);
  cairo_stroke(cr);
  draw::centredText(cr, "Erase the take?", f.width / 2.0, f.height * 0.26, {32.0, true},
                    f.width - 40.0, draw::kCream);
}

void paintAnswer(cairo_t* cr, const Frame& f, const char* text, Colour top, Colour bottom) {
  draw::buttonFace(cr, 2.0, 2.0, f.width - 4.0, f.height - 4.0, (f.height - 4.0) / 2.0, top, bottom,
                   draw::kCream);
  draw::centredText(cr, text, f.width / 2.0, f.height / 2.0, {24.0, true}, f.width - 24.0,
                    draw::kCream);
}

void paintPixel(cairo_t* cr, const Frame&) {
  draw::setColour(cr, rgb(0xffffff));
  cairo_paint(cr);
}

}  // namespace

PictureGroup recorderPictures() {
  return {"recorder",
          {
              {"S_record", [](cairo_t* cr, const Frame& f) { paintRecordLamp(cr, f, draw::kRed); }},
              {"S_record_green",
               [](cairo_t* cr, const Frame& f) { paintRecordLamp(cr, f, draw::kGreen); }},
              {"S_1234", paintCountIn},
              {"S_two_dots", paintTwoDots},
              {"S_bar_up", paintLevelBar},
              {"S_play_record", paintPlayPause},
              {"S_stop_record", paintStop},
              {"S_are_you_sure_Q", paintQuestion},
              {"S_are_you_sure_Y",
               [](cairo_t* cr, const Frame& f) {
                 paintAnswer(cr, f, "Yes", rgb(0xd9503e), rgb(0x8e2418));
               }},
              {"S_are_you_sure_N",
               [](cairo_t* cr, const Frame& f) {
                 paintAnswer(cr, f, "No", rgb(0x5a6a58), rgb(0x2c362b));
               }},
              {"S_dot", paintPixel},
              {"S_stick", paintPixel},
          }};
}

}  // namespace assetgen
