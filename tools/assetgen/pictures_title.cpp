// The title screen: the Play button, the title nay, the maker's logo, the more-apps button,
// the four sibling apps (icon, caption, ring), the store badge, and the app icon.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "draw.h"
#include "dsp.h"
#include "layout.h"
#include "nay_drawing.h"
#include "recipes.h"
#include "shaped_text.h"

namespace assetgen {
namespace {

using draw::Colour;
using draw::rgb;

void paintPlay(cairo_t* cr, const Frame& f) {
  draw::buttonFace(cr, 3.0, 3.0, f.width - 6.0, f.height - 6.0, (f.height - 6.0) / 2.0,
                   rgb(0xf6cf6e), rgb(0xc4801f), draw::kCream);
  draw::centredText(cr, "PLAY", f.width / 2.0, f.height / 2.0, {36.0, true}, f.width - 40.0,
                    draw::kInk);
}

// The title nay: the first playing nay drawn small, holes where the big one has them.
void paintTitleNay(cairo_t* cr, const Frame& f) {
  const layout::NayHoles big = layout::nayHoles(0);
  const assets::PictureSpec* spec = layout::pictureSpec("S_nay_1");
  const double scale = (f.height - 8.0) / spec->height;
  NayShape s;
  s.cx = f.width / 2.0;
  s.top = 4.0;
  s.mouthpiece = 4.0 + 28.0 * scale;
  s.bottom = f.height - 4.0;
  // A little stouter than the playing nay in miniature, so it still reads at this size.
  s.width = 1.25 * 44.0 * scale;
  for (const double y : big.y) s.holes.push_back(4.0 + y * scale);
  s.holeWidth = s.width * 0.46;
  s.holeHeight = s.width * 0.56;
  // Lamplight behind it, fading out well inside the frame so no edge shows.
  cairo_save(cr);
  cairo_translate(cr, f.width / 2.0, f.height / 2.0);
  cairo_scale(cr, f.width / 2.0 - 1.0, f.height / 2.0 - 1.0);
  draw::glow(cr, 0.0, 0.0, 1.0, draw::withAlpha(draw::kGlow, 0.22));
  cairo_restore(cr);
  drawNay(cr, s, {rgb(0xc99a55), dsp::seedFrom("title nay")});
}

// The maker's word mark: brass letters (light at the top, deep amber below) with a dark edge and
// a soft shadow, over a brass swoosh that ends in a small eight-pointed star.
void paintLogo(cairo_t* cr, const Frame& f) {
  const double cx = f.width / 2.0, cy = f.height / 2.0 - 9.0;
  cairo_move_to(cr, 24.0, f.height - 13.0);
  cairo_curve_to(cr, cx - 40.0, f.height - 2.0, cx + 40.0, f.height - 2.0, f.width - 32.0,
                 f.height - 11.0);
  draw::setColour(cr, draw::kGold);
  cairo_set_line_width(cr, 3.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  for (const double turn : {0.0, dsp::kPi / 4.0}) {
    const double sx = f.width - 22.0, sy = f.height - 12.0;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, sx, sy);
    cairo_rotate(cr, turn);
    cairo_rectangle(cr, -4.5, -4.5, 9.0, 9.0);
    cairo_restore(cr);
    draw::setColour(cr, draw::kGlow);
    cairo_fill(cr);
  }
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 54.0);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "vornak", &e);
  const double scale = std::min(1.0, (f.width - 34.0) / e.width);
  cairo_set_font_size(cr, 54.0 * scale);
  cairo_text_extents(cr, "vornak", &e);
  const double x = cx - e.x_bearing - e.width / 2.0, y = cy - e.y_bearing - e.height / 2.0;
  cairo_move_to(cr, x + 2.0, y + 2.5);
  cairo_text_path(cr, "vornak");
  draw::setColour(cr, rgb(0x000000, 0.45));
  cairo_fill(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, "vornak");
  draw::setVerticalGradient(cr, cy - e.height / 2.0, cy + e.height / 2.0, rgb(0xffe6a8),
                            rgb(0xd08a2a));
  cairo_fill_preserve(cr);
  draw::setColour(cr, rgb(0x3a2210, 0.8));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void paintMoreApps(cairo_t* cr, const Frame& f) {
  draw::buttonFace(cr, 2.0, 2.0, f.width - 4.0, f.height - 4.0, (f.height - 4.0) / 2.0,
                   rgb(0x3a2718), rgb(0x160d07), draw::kGold);
  draw::centredText(cr, "More apps", f.width / 2.0, f.height / 2.0, {22.0, true}, f.width - 30.0,
                    draw::kCream);
}

struct Sibling {
  const char* id;
  const char* caption;
  const char* ring;  // the ring picture's suffix
  Colour top, bottom;
  int emblem;
};

constexpr std::array<Sibling, 4> kSiblings{{
    {"kestrin", "Kestrin", "_circle", rgb(0x4f8fd8), rgb(0x1f4f8e), 0},
    {"morvic", "Morvic", "_circle", rgb(0xe0783c), rgb(0x9a3c16), 1},
    {"selk", "Selk", "_circle", rgb(0x4fc08a), rgb(0x1d7448), 2},
    {"dravi", "Dravi", "_click", rgb(0xb27ae0), rgb(0x5e3296), 3},
}};

// Simple white emblems: wings, rings, a wave and a star.
void emblem(cairo_t* cr, int kind, double c, double r) {
  draw::setColour(cr, rgb(0xffffff, 0.95));
  cairo_set_line_width(cr, r * 0.16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (kind == 0) {
    for (const double dy : {-0.25, 0.2}) {
      cairo_move_to(cr, c - r, c + (dy - 0.3) * r);
      cairo_line_to(cr, c, c + (dy + 0.25) * r);
      cairo_line_to(cr, c + r, c + (dy - 0.3) * r);
    }
    cairo_stroke(cr);
  } else if (kind == 1) {
    draw::circle(cr, c, c, r * 0.85);
    draw::circle(cr, c, c, r * 0.45);
    cairo_stroke(cr);
    draw::circle(cr, c, c, r * 0.12);
    cairo_fill(cr);
  } else if (kind == 2) {
    for (int i = 0; i <= 40; ++i) {
      const double x = c - r + 2.0 * r * i / 40.0;
      const double y = c + 0.45 * r * std::sin(dsp::kTwoPi * i / 20.0);
      if (i == 0) {
        cairo_move_to(cr, x, y);
      } else {
        cairo_line_to(cr, x, y);
      }
    }
    cairo_stroke(cr);
  } else {
    for (int i = 0; i < 10; ++i) {
      const double a = -dsp::kPi / 2.0 + i * dsp::kPi / 5.0;
      const double rr = i % 2 == 0 ? r : r * 0.42;
      cairo_line_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

void paintSiblingIcon(cairo_t* cr, const Frame& f, const Sibling& s) {
  // Round, so that it sits inside its ring.
  draw::circle(cr, f.width / 2.0, f.height / 2.0, f.width / 2.0 - 3.0);
  draw::setVerticalGradient(cr, 0.0, f.height, s.top, s.bottom);
  cairo_fill(cr);
  emblem(cr, s.emblem, f.width / 2.0, f.width * 0.28);
}

void paintSiblingCaption(cairo_t* cr, const Frame& f, const Sibling& s) {
  draw::centredText(cr, s.caption, f.width / 2.0, f.height / 2.0, {17.0, true}, f.width - 6.0,
                    draw::kCream);
}

void paintSiblingRing(cairo_t* cr, const Frame& f, const Sibling& s) {
  draw::circle(cr, f.width / 2.0, f.height / 2.0, f.width / 2.0 - 3.0);
  draw::setColour(cr, draw::mix(s.top, draw::kCream, 0.5));
  cairo_set_line_width(cr, 4.0);
  cairo_stroke(cr);
}

// A store badge: black with a thin rim, a bag symbol and two lines of text.
void paintStoreBadge(cairo_t* cr, const Frame& f) {
  draw::roundedRect(cr, 1.0, 1.0, f.width - 2.0, f.height - 2.0, 9.0);
  draw::setColour(cr, rgb(0x000000));
  cairo_fill_preserve(cr);
  draw::setColour(cr, rgb(0xa6a6a6));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  const double bx = 14.0, by = 16.0, bw = 24.0, bh = 24.0;
  draw::roundedRect(cr, bx, by, bw, bh, 4.0);
  draw::setColour(cr, draw::kGold);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_arc(cr, bx + bw / 2.0, by, 6.0, dsp::kPi, 2.0 * dsp::kPi);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  const double tx = (bx + bw + f.width) / 2.0;
  draw::centredText(cr, "GET IT ON", tx, 17.0, {10.0, false}, f.width - bx - bw - 14.0,
                    rgb(0xffffff));
  draw::centredText(cr, "the store", tx, 35.0, {20.0, true}, f.width - bx - bw - 14.0,
                    rgb(0xffffff));
}

Painter siblingPainter(const Sibling& s, void (*paint)(cairo_t*, const Frame&, const Sibling&)) {
  return [s, paint](cairo_t* cr, const Frame& f) { paint(cr, f, s); };
}

}  // namespace

void paintAppIcon(cairo_t* cr, const Frame& f, bool maskable) {
  const double w = f.width;
  if (maskable) {
    cairo_rectangle(cr, 0.0, 0.0, w, w);  // the launcher cuts the shape
  } else {
    draw::roundedRect(cr, 0.0, 0.0, w, w, w * 0.2);
  }
  draw::setVerticalGradient(cr, 0.0, w, rgb(0x4a2c18), rgb(0x170c06));
  cairo_fill(cr);
  cairo_save(cr);
  if (maskable) {
    // The art reaches 0.53 of the side from the centre (the glow's rim); shrunk about the
    // centre, it keeps inside the safe circle with a little to spare.
    const double k = kMaskableSafeShare / 2.0 / 0.54;
    cairo_translate(cr, w / 2.0, w / 2.0);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -w / 2.0, -w / 2.0);
  }
  draw::glow(cr, w / 2.0, w * 0.45, w * 0.48, draw::withAlpha(draw::kGlow, 0.45));
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, w / 2.0);
  cairo_rotate(cr, 0.5);
  NayShape s;
  s.cx = 0.0;
  s.top = -w * 0.46;
  s.mouthpiece = s.top + w * 0.08;
  s.bottom = w * 0.46;
  s.width = w * 0.13;
  for (int i = 0; i < 6; ++i) s.holes.push_back(-w * 0.12 + i * w * 0.085);
  s.holeWidth = s.width * 0.42;
  s.holeHeight = s.width * 0.5;
  drawNay(cr, s, {rgb(0xd4a25e), dsp::seedFrom("icon")});
  cairo_restore(cr);
  // The instrument's name in Naskh, in the corner the slanted nay leaves free.
  draw::shapedText(cr, "\xd9\x86\xd8\xa7\xd9\x8a", w * 0.3, w * 0.27,
                   {"Noto Naskh Arabic", w * 0.25, true}, w * 0.4, draw::kGlow);  // ناي
  cairo_restore(cr);
}

PictureGroup titlePictures() {
  PictureGroup g{"title",
                 {
                     {"S_play", paintPlay},
                     {"S_nay_button", paintTitleNay},
                     {"S_vornak", paintLogo},
                     {"S_more_games", paintMoreApps},
                     {"S_store_badge", paintStoreBadge},
                 }};
  for (const Sibling& s : kSiblings) {
    const std::string base = std::string("S_") + s.id;
    g.recipes.push_back({base + "_icon", siblingPainter(s, paintSiblingIcon)});
    g.recipes.push_back({base + "_txt", siblingPainter(s, paintSiblingCaption)});
    g.recipes.push_back({base + s.ring, siblingPainter(s, paintSiblingRing)});
  }
  return g;
}

}  // namespace assetgen
