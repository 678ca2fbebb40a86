/*
 * Each call appends one command to the end of the list, so commands stay in the order of the
 * calls. The kind is what tells a reader which fields were filled in; the rest keep the values a
 * new DrawCmd starts with.
 */
#include "engine/draw_list.h"

#include <utility>

namespace eng {

void DrawList::picture(PictureId pic, int frame, double x, double y, double xscale,
                       double yscale, double angle, double alpha) {
  DrawCmd& c = cmds_.emplace_back();
  c.kind = DrawCmd::Kind::Picture;
  c.picture = pic;
  c.frame = frame;
  c.x = x;
  c.y = y;
  c.xscale = xscale;
  c.yscale = yscale;
  c.angle = angle;
  c.alpha = alpha;
}

void DrawList::text(double x, double y, std::string text, Align align, Rgb rgb, int font) {
  DrawCmd& c = cmds_.emplace_back();
  c.kind = DrawCmd::Kind::Text;
  c.x = x;
  c.y = y;
  // Moved from the by-value parameter, so the command owns its string.
  c.text = std::move(text);
  c.align = align;
  c.rgb = rgb;
  c.font = font;
}

void DrawList::ring(double x, double y, double radius, double thickness, Rgb rgb, double alpha) {
  DrawCmd& c = cmds_.emplace_back();
  c.kind = DrawCmd::Kind::Ring;
  c.x = x;
  c.y = y;
  c.radius = radius;
  c.thickness = thickness;
  c.rgb = rgb;
  c.alpha = alpha;
}

}  // namespace eng
