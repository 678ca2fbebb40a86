// The expanding-ring effect: a ring that grows and fades above the scene.
#pragma once

#include <vector>

#include "engine/types.h"

namespace eng {

class Canvas;
class Trace;

class Effects {
 public:
  static constexpr int kRingFrames = 24;

  explicit Effects(Trace& trace) : trace_(trace) {}
  // size 0 small, 1 middle, 2 large
  void ring(double x, double y, int size, Rgb rgb);
  void draw(Canvas& canvas) const;
  void advance();  // end of frame: rings age, the old ones go
  void clear() { rings_.clear(); }
  int count() const { return static_cast<int>(rings_.size()); }

 private:
  struct Ring {
    double x, y;
    int size;
    Rgb rgb;
    int age;
  };
  Trace& trace_;
  std::vector<Ring> rings_;
};

}  // namespace eng
