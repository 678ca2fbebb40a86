// Cairo helpers shared by the picture groups: colours, shapes, text and button symbols.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assetgen::draw {

struct Colour {
  double r = 1, g = 1, b = 1, a = 1;
};

constexpr Colour rgb(std::uint32_t hex, double alpha = 1.0) {
  return {static_cast<double>((hex >> 16) & 0xff) / 255.0,
          static_cast<double>((hex >> 8) & 0xff) / 255.0, static_cast<double>(hex & 0xff) / 255.0,
          alpha};
}
Colour mix(Colour a, Colour b, double x);
Colour withAlpha(Colour c, double alpha);

// The palette: warm wood, brass and lamplight.
inline constexpr Colour kInk = rgb(0x1b0f08);
inline constexpr Colour kCream = rgb(0xf6ead2);
inline constexpr Colour kGold = rgb(0xe8b04a);
inline constexpr Colour kGlow = rgb(0xffd27a);
inline constexpr Colour kPanel = rgb(0x140b07, 0.82);
inline constexpr Colour kRed = rgb(0xe0392b);
inline constexpr Colour kGreen = rgb(0x3fcf6a);

void setColour(cairo_t* cr, Colour c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void circle(cairo_t* cr, double cx, double cy, double radius);

// A vertical linear gradient from `top` at y0 to `bottom` at y1, set as the source.
void setVerticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);
// A soft round glow: `c` at the centre fading to nothing at `radius`.
void glow(cairo_t* cr, double cx, double cy, double radius, Colour c);

struct Font {
  double size = 20.0;
  bool bold = true;
};

// Draws `text` with its ink centred on (cx, cy), shrunk if needed to fit `maxWidth`.
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, Font font,
                 double maxWidth, Colour c);

// A pill-shaped button face with a rim, filled top to bottom from `top` to `bottom`.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, double radius, Colour top,
                Colour bottom, Colour rim);

// Transport symbols centred on (cx, cy), `size` across, filled with the current source.
void playSymbol(cairo_t* cr, double cx, double cy, double size);
void pauseSymbol(cairo_t* cr, double cx, double cy, double size);
void stopSymbol(cairo_t* cr, double cx, double cy, double size);

// A round dark button face with a brass rim, filling a frame of side `side`.
void roundButton(cairo_t* cr, double side, bool lit);
// The same face as a standing pill, filling a frame `w` wide and `h` tall (h >= w).
void tallButton(cairo_t* cr, double w, double h, bool lit);

}  // namespace assetgen::draw
