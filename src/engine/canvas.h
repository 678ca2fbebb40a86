// What draw handlers paint on: the frame's draw list, and the trace of texts in dump frames.
#pragma once

#include <string_view>

#include "engine/draw_list.h"
#include "engine/types.h"

namespace eng {

class Instance;
class Trace;

class Canvas {
 public:
  Canvas(DrawList& list, Trace* textTrace) : list_(list), textTrace_(textTrace) {}

  void picture(const Instance& inst);  // the instance's own picture state
  void picture(PictureId pic, int frame, double x, double y, double xscale, double yscale,
               double angle, double alpha) {
    list_.picture(pic, frame, x, y, xscale, yscale, angle, alpha);
  }
  void text(double x, double y, std::string_view text, Align align, Rgb rgb, int font = 0);
  void ring(double x, double y, double radius, double thickness, Rgb rgb, double alpha) {
    list_.ring(x, y, radius, thickness, rgb, alpha);
  }

 private:
  DrawList& list_;
  Trace* textTrace_;
};

}  // namespace eng
