// One frame's drawing, in order: what the scene asks the renderer to paint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/types.h"

namespace eng {

enum class Align : std::uint8_t { Left, Center, Right };

struct DrawCmd {
  enum class Kind : std::uint8_t { Picture, Text, Ring };
  Kind kind = Kind::Picture;

  // Picture: picture and frame at (x, y), scaled about its origin, rotated by angle
  // (degrees, counter-clockwise), with opacity alpha.
  PictureId picture = kNoPicture;
  int frame = 0;
  double x = 0, y = 0;
  double xscale = 1, yscale = 1, angle = 0, alpha = 1;

  // Text: `text` with font `font`, its top at y, aligned on x; colour `rgb`.
  std::string text;
  int font = 0;
  Align align = Align::Left;
  Rgb rgb;

  // Ring: a circle outline centred on (x, y).
  double radius = 0, thickness = 0;
};

class DrawList {
 public:
  void clear() { cmds_.clear(); }
  void picture(PictureId pic, int frame, double x, double y, double xscale, double yscale,
               double angle, double alpha);
  void text(double x, double y, std::string text, Align align, Rgb rgb, int font);
  void ring(double x, double y, double radius, double thickness, Rgb rgb, double alpha);
  const std::vector<DrawCmd>& cmds() const { return cmds_; }

 private:
  std::vector<DrawCmd> cmds_;
};

}  // namespace eng
