// Where the scene sits in a window or on a page's canvas of any size: scaled to fit, centred,
// with bars on the sides that do not fit. One box serves drawing (in output pixels) and input
// (in window points or CSS pixels), so a touch on a bar lies outside the scene.
#pragma once

namespace common {

struct Point {
  double x = 0, y = 0;
};

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Letterbox {
  double x = 0, y = 0;  // the scene's top-left corner in the target
  double w = 0, h = 0;  // the scene's size in the target
  double scale = 1;     // target units per scene pixel

  // The largest centred box of the scene's shape inside the target. A target with no area
  // (a minimised window, a canvas not laid out yet) gets an identity box so that mapping
  // never divides by zero.
  static Letterbox fit(double sceneW, double sceneH, double targetW, double targetH);

  Point toScene(Point target) const { return {(target.x - x) / scale, (target.y - y) / scale}; }
  Point toTarget(Point scene) const { return {x + scene.x * scale, y + scene.y * scale}; }
  // Whole pixels for the blit, edges rounded so that neighbouring bars meet the scene.
  PixelRect pixels() const;
};

}  // namespace common
