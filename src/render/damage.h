// What changed between two frames' draw lists, as the few rectangles of the frame that must be
// painted again to turn the one's picture into the other's: a page or a window that shows a
// framebuffer repaints and hands on only those, and nothing at all when the lists are the same.
#pragma once

#include <vector>

#include "engine/draw_list.h"
#include "engine/picture_info.h"
#include "render/image.h"

namespace render {

// The pixels a command can touch when the software renderer paints it (as drawn with font
// `font` for text), with a pixel to spare on each side; not clipped to any frame. Empty for a
// command that paints nothing whatever the frame (not finite, zero scale or size).
PixelRect commandBounds(const eng::DrawCmd& cmd, const eng::PictureTable& table,
                        eng::PictureId font);

// The two lists paint the same picture: the same commands in the same order.
bool sameDrawing(const eng::DrawList& a, const eng::DrawList& b);

class Damage {
 public:
  // More rectangles than this are merged into one around them all.
  static constexpr int kMostRects = 8;

  Damage(const eng::PictureTable& table, eng::PictureId font) : table_(table), font_(font) {}

  // The rectangles of a `width` x `height` frame painted from `was` to repaint so that it shows
  // `now`: around every command that paints differently (before and after), merged where they
  // overlap, inside the frame, at most kMostRects. None when the lists paint the same picture
  // (a picture sampled nearest that moved by less than a pixel may still paint the same).
  const std::vector<PixelRect>& between(const eng::DrawList& was, const eng::DrawList& now,
                                        int width, int height);

 private:
  void add(PixelRect r);

  const eng::PictureTable& table_;
  eng::PictureId font_;
  PixelRect frame_;
  std::vector<PixelRect> rects_;
};

}  // namespace render
