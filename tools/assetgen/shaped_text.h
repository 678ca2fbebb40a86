// Text laid out by pango, which shapes and joins Arabic letters (cairo's own text cannot), in
// Noto Naskh Arabic for Arabic and DejaVu Sans for Latin.
#pragma once

#include <cairo.h>

#include <string>

#include "draw.h"

namespace assetgen::draw {

struct ShapedFont {
  const char* family = "Noto Naskh Arabic";
  double pixels = 20.0;  // em size in pixels
  bool bold = true;
};

inline constexpr ShapedFont kArabic{"Noto Naskh Arabic", 20.0, true};
inline constexpr ShapedFont kLatin{"DejaVu Sans", 10.0, true};

// Draws `text` (UTF-8) with its ink centred on (cx, cy), shrunk if needed to fit `maxWidth`.
void shapedText(cairo_t* cr, const std::string& text, double cx, double cy, ShapedFont font,
                double maxWidth, Colour c);

// Lays out a line once, so that fontconfig and pango's caches are filled before threads start.
void warmUpShapedText();

}  // namespace assetgen::draw
