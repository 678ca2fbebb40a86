/*
 * Paints a nay with cairo in layers, from the shadow up to the mouthpiece, each covering part of
 * those before. drawNay sets the order and takes the node heights from nayNodes; nearly every part
 * is filled through setCaneGradient, so that they all look lit from the same side. The helpers
 * change the context's source, line width and path without restoring them, so a caller that needs
 * its own settings must save them.
 */
#include "nay_drawing.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace assetgen {
namespace {

using draw::Colour;

Colour shade(Colour c, double k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// The tube's roundness: dark edges, a highlight left of centre.
void setCaneGradient(cairo_t* cr, const NayShape& s, Colour cane, double halfWidth) {
  // The gradient runs across x only, so `halfWidth` must be that of the shape being filled;
  // otherwise the dark end stops miss its edges.
  cairo_pattern_t* p = cairo_pattern_create_linear(s.cx - halfWidth, 0.0, s.cx + halfWidth, 0.0);
  const Colour light = draw::mix(cane, draw::kCream, 0.5);
  const struct {
    double at;
    Colour c;
  } stops[] = {{0.0, shade(cane, 0.45)},  {0.16, shade(cane, 0.85)}, {0.33, light}, {0.5, cane},
               {0.82, shade(cane, 0.68)}, {1.0, shade(cane, 0.38)}};
  for (const auto& st : stops) {
    cairo_pattern_add_color_stop_rgba(p, st.at, st.c.r, st.c.g, st.c.b, st.c.a);
  }
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(p);
}

void drawTube(cairo_t* cr, const NayShape& s, const NayLook& look) {
  const double half = s.width / 2.0;
  draw::roundedRect(cr, s.cx - half, s.mouthpiece, s.width, s.bottom - s.mouthpiece, half * 0.25);
  setCaneGradient(cr, s, look.cane, half);
  // Keeps the path so that the same outline can be stroked below.
  cairo_fill_preserve(cr);
  draw::setColour(cr, draw::rgb(0x1b0f08, 0.7));
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

// Fine lengthwise fibres of the cane.
void drawGrain(cairo_t* cr, const NayShape& s, const NayLook& look) {
  dsp::Random r(look.seed);
  const double half = s.width / 2.0;
  // A tube 40 wide gets 16 fibres; one 10 wide would get 4 and is raised to 6.
  const int fibres = std::max(6, static_cast<int>(s.width / 2.5));
  cairo_set_line_width(cr, std::max(0.6, s.width / 60.0));
  for (int i = 0; i < fibres; ++i) {
    const double x = s.cx + r.uniform(-0.85, 0.85) * half;
    const double y0 = r.uniform(s.mouthpiece, s.bottom);
    const double y1 =
        std::min(s.bottom - 2.0, y0 + r.uniform(0.15, 0.6) * (s.bottom - s.mouthpiece));
    const bool dark = r.uniform() < 0.6;
    draw::setColour(cr, dark ? draw::rgb(0x3a2210, r.uniform(0.1, 0.22))
                             : draw::rgb(0xfff1d0, r.uniform(0.06, 0.14)));
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x + r.uniform(-0.8, 0.8), y1);
    cairo_stroke(cr);
  }
}

// A band slightly wider than the tube, so that it stands out at both sides: at width 60 it is 64
// wide and 7.5 high. The dark line on its upper edge and the light one below it make it look
// raised.
void drawNode(cairo_t* cr, const NayShape& s, const NayLook& look, double y) {
  const double half = s.width / 2.0 + std::max(1.0, s.width / 30.0);
  const double h = std::max(3.0, s.width / 8.0);
  draw::roundedRect(cr, s.cx - half, y - h / 2.0, 2.0 * half, h, h / 2.0);
  setCaneGradient(cr, s, shade(look.cane, 0.78), half);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.0);
  draw::setColour(cr, draw::rgb(0x2a1608, 0.55));
  cairo_move_to(cr, s.cx - half, y - h / 2.0);
  cairo_line_to(cr, s.cx + half, y - h / 2.0);
  cairo_stroke(cr);
  draw::setColour(cr, draw::rgb(0xfff1d0, 0.25));
  cairo_move_to(cr, s.cx - half + 1.0, y + h / 2.0 + 0.5);
  cairo_line_to(cr, s.cx + half - 1.0, y + h / 2.0 + 0.5);
  cairo_stroke(cr);
}

// Only builds the path; the caller fills it. The scale is undone first, which leaves the path as
// it is, because cairo does not keep the path in its saved state. Neither radius may be 0, since
// such a scale cannot be inverted and puts the context into an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  draw::circle(cr, 0.0, 0.0, 1.0);
  cairo_restore(cr);
}

// A finger hole: a worn lighter rim, then the dark bore, shadowed at the top edge.
void drawHole(cairo_t* cr, const NayShape& s, const NayLook& look, double y) {
  const double rx = s.holeWidth / 2.0, ry = s.holeHeight / 2.0;
  ellipse(cr, s.cx, y, rx + 2.0, ry + 2.0);
  draw::setColour(cr, draw::withAlpha(draw::mix(look.cane, draw::kCream, 0.35), 0.9));
  cairo_fill(cr);
  ellipse(cr, s.cx, y, rx, ry);
  // The darkest point lies 0.3 * ry below the centre, so the ramp to the lighter edge takes 1.3 *
  // ry upwards but only 0.7 * ry downwards. Where a hole is wider than it is high, the sides
  // beyond ry take the last stop's colour.
  cairo_pattern_t* p = cairo_pattern_create_radial(s.cx, y + ry * 0.3, 0.0, s.cx, y, ry);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 0.02, 0.01, 0.0, 1.0);
  cairo_pattern_add_color_stop_rgba(p, 0.7, 0.07, 0.035, 0.015, 1.0);
  cairo_pattern_add_color_stop_rgba(p, 1.0, 0.2, 0.11, 0.05, 1.0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// The horn mouthpiece, slightly narrower than the cane, joined by a brass ring.
void drawMouthpiece(cairo_t* cr, const NayShape& s) {
  const double half = s.width * 0.43;
  // Reaches 2 units past the join so that no gap shows; the ring is drawn afterwards, centred on
  // the join.
  draw::roundedRect(cr, s.cx - half, s.top, 2.0 * half, s.mouthpiece - s.top + 2.0, half * 0.3);
  NayShape narrow = s;
  narrow.width = 2.0 * half;
  setCaneGradient(cr, narrow, draw::rgb(0x3b2a20), half);
  cairo_fill(cr);
  const double ring = std::max(3.0, s.width / 8.0);
  const double rh = s.width / 2.0 + 1.0;
  draw::roundedRect(cr, s.cx - rh, s.mouthpiece - ring / 2.0, 2.0 * rh, ring, ring / 3.0);
  setCaneGradient(cr, s, draw::kGold, rh);
  cairo_fill(cr);
  // the bevelled rim at the top
  ellipse(cr, s.cx, s.top + 1.5, half * 0.9, 1.5);
  draw::setColour(cr, draw::rgb(0xd9c3a0, 0.6));
  cairo_fill(cr);
}

void drawFoot(cairo_t* cr, const NayShape& s, const NayLook& look) {
  const double h = std::max(3.0, s.width / 9.0);
  const double half = s.width / 2.0;
  draw::roundedRect(cr, s.cx - half, s.bottom - h, s.width, h, h / 2.0);
  setCaneGradient(cr, s, shade(look.cane, 0.6), half);
  cairo_fill(cr);
}

}  // namespace

// Returns eight heights, from top to bottom, and needs `holes` sorted that way. Without holes they
// split the cane evenly: from 100 to 1000 they fall at 200, 300 and so on to 900.
std::vector<double> nayNodes(const NayShape& s) {
  std::vector<double> nodes;
  if (s.holes.empty()) {
    for (int i = 1; i <= 8; ++i)
      nodes.push_back(s.mouthpiece + (s.bottom - s.mouthpiece) * i / 9.0);
    return nodes;
  }
  const double first = s.holes.front() - s.holeHeight;
  nodes.push_back(s.mouthpiece + (first - s.mouthpiece) * 0.35);
  nodes.push_back(s.mouthpiece + (first - s.mouthpiece) * 0.8);
  // Stopping at 7 leaves at least one node for below the holes and keeps the subtraction from 8
  // from wrapping. Six holes give 2 + 5 = 7 nodes, so the last falls halfway between `last` and
  // the bottom; three give 4, and the other four divide that stretch into fifths.
  for (std::size_t i = 1; i < s.holes.size() && nodes.size() < 7; ++i) {
    nodes.push_back((s.holes[i - 1] + s.holes[i]) / 2.0);
  }
  const double last = s.holes.back() + s.holeHeight;
  const std::size_t missing = 8 - nodes.size();
  for (std::size_t j = 1; j <= missing; ++j) {
    nodes.push_back(last +
                    (s.bottom - last) * static_cast<double>(j) / static_cast<double>(missing + 1));
  }
  return nodes;
}

void drawNay(cairo_t* cr, const NayShape& shape, const NayLook& look) {
  // the shadow it casts on the background
  draw::roundedRect(cr, shape.cx - shape.width / 2.0 + 3.0, shape.top + 4.0, shape.width,
                    shape.bottom - shape.top - 2.0, shape.width / 2.0);
  draw::setColour(cr, draw::rgb(0x000000, 0.28));
  cairo_fill(cr);
  drawTube(cr, shape, look);
  drawGrain(cr, shape, look);
  // Nodes come after the grain so that no fibre crosses them, and holes after both so that the
  // bores stay dark.
  for (const double y : nayNodes(shape)) drawNode(cr, shape, look, y);
  for (const double y : shape.holes) drawHole(cr, shape, look, y);
  drawFoot(cr, shape, look);
  drawMouthpiece(cr, shape);
}

}  // namespace assetgen
