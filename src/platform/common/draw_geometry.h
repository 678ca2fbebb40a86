// The geometry the window's and the page's GPU drawers share: where a picture's corners land,
// where the clock's digits go and the bands a ring is drawn as, in output pixels. Each drawer
// turns these into its own vertices; both match the software renderer (src/render).
#pragma once

#include <cstdint>

#include "engine/draw_list.h"
#include "engine/picture_info.h"

namespace common {

struct View {  // scene pixels to output pixels
  double x0, y0, scale;
};

// Opacity 0..1 as 0..255, rounded as the software renderer does.
std::uint8_t opacity255(double alpha);

// One corner of a picture frame: output position and where in the frame (0..1) it is.
struct Corner {
  double x, y, u, v;
};
// The corners (top-left, top-right, bottom-right, bottom-left of the frame) of a picture whose
// origin sits on scene point (x, y), scaled, then turned `angle` degrees counter-clockwise as
// seen on screen. False, with nothing written, for a transform that draws nothing.
bool pictureCorners(const eng::PictureInfo& info, double x, double y, double xscale, double yscale,
                    double angle, const View& v, Corner out[4]);

// Text in picture `fontId` of the table (font 0, the only one): digits are frames 0 to 9, every
// character one frame width on. Calls glyph(frame, x, y) with each digit's origin point in
// scene pixels; nothing for a font the table lacks.
template <class Glyph>
void layoutDigits(const eng::DrawCmd& cmd, const eng::PictureTable& table, eng::PictureId fontId,
                  Glyph&& glyph) {
  if (fontId < 0 || fontId >= table.size()) return;
  const eng::PictureInfo& font = table.get(fontId);
  const double advance = font.width;
  const double width = advance * static_cast<double>(cmd.text.size());
  double x = cmd.x;
  if (cmd.align == eng::Align::Center) x -= width / 2;
  if (cmd.align == eng::Align::Right) x -= width;
  for (const char ch : cmd.text) {
    // Each glyph goes by its top-left corner; pictures are placed by their origin.
    if (ch >= '0' && ch <= '9') glyph(ch - '0', x + font.originX, cmd.y + font.originY);
    x += advance;
  }
}

// A picture frame as the list places it: origin on scene point (x, y), scaled, turned `angle`
// degrees, `alpha` opaque; the glyphs of text are coloured `tint` (pictures leave it {}).
struct Placed {
  eng::PictureId id;
  int frame;
  double x, y, xscale, yscale, angle, alpha;
  eng::Rgb tint;
};

// Walks a list as the software renderer paints it: the background first, whole at (0, 0),
// then every command in order, text as its digits. picture(const Placed&) draws a picture
// frame, ring(const eng::DrawCmd&) a ring.
template <class Picture, class Ring>
void walkList(const eng::DrawList& list, const eng::PictureTable& table, eng::PictureId background,
              eng::PictureId font, Picture&& picture, Ring&& ring) {
  if (background != eng::kNoPicture) picture(Placed{background, 0, 0, 0, 1, 1, 0, 1, {}});
  for (const eng::DrawCmd& cmd : list.cmds()) {
    switch (cmd.kind) {
      case eng::DrawCmd::Kind::Picture:
        picture(Placed{cmd.picture,
                       cmd.frame,
                       cmd.x,
                       cmd.y,
                       cmd.xscale,
                       cmd.yscale,
                       cmd.angle,
                       cmd.alpha,
                       {}});
        break;
      case eng::DrawCmd::Kind::Text:
        layoutDigits(cmd, table, font, [&](int frame, double x, double y) {
          picture(Placed{font, frame, x, y, 1, 1, 0, cmd.alpha, cmd.rgb});
        });
        break;
      case eng::DrawCmd::Kind::Ring:
        ring(cmd);
        break;
    }
  }
}

// A ring as four circles around (cx, cy) in output pixels: opacity is 0 on radii[0], `alpha`
// on radii[1] and radii[2], 0 again on radii[3], each circle cut into `segments` pieces.
struct RingBands {
  double cx, cy;
  double radii[4];
  std::uint8_t alpha;
  int segments;
};
// False for a ring that draws nothing (transparent, not finite, no thickness).
bool ringBands(const eng::DrawCmd& cmd, const View& v, RingBands* out);

}  // namespace common
