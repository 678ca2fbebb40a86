// Where the 614 x 1000 scene sits on the canvas element: scaled to fit, centred, with bars on
// the sides that do not fit (the canvas draws with object-fit: contain). Touches map back
// through the same box, so a touch on a bar lies outside the scene.
#pragma once

namespace web {

struct Letterbox {
  double x = 0, y = 0;  // the scene's top-left corner on the element, CSS pixels
  double scale = 1;     // CSS pixels per scene pixel

  // An element with no area (not laid out yet) gets the identity so nothing divides by zero.
  static Letterbox fit(double sceneW, double sceneH, double elementW, double elementH);

  double sceneX(double cssX) const { return (cssX - x) / scale; }
  double sceneY(double cssY) const { return (cssY - y) / scale; }
  double cssX(double sceneX) const { return x + sceneX * scale; }
  double cssY(double sceneY) const { return y + sceneY * scale; }
};

}  // namespace web
