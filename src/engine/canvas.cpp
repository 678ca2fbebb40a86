/*
 * Passes drawing on to the draw list, copying an instance's picture state as it stands at the
 * call. Texts go to the trace as well when the canvas was given one.
 */
#include "engine/canvas.h"

#include <cmath>
#include <string>

#include "engine/instance.h"
#include "engine/trace.h"

namespace eng {

void Canvas::picture(const Instance& inst) {
  if (inst.picture == kNoPicture) return;
  // Floor rather than a plain cast, which rounds towards zero: 2.7 gives frame 2 either way, but
  // -0.5 gives -1, not 0.
  list_.picture(inst.picture, static_cast<int>(std::floor(inst.frame)), inst.x, inst.y,
                inst.xscale, inst.yscale, inst.angle, inst.alpha);
}

void Canvas::text(double x, double y, std::string_view text, Align align, Rgb rgb, int font) {
  list_.text(x, y, std::string(text), align, rgb, font);
  if (textTrace_ == nullptr) return;
  const char* a = align == Align::Left ? "left" : align == Align::Center ? "center" : "right";
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "[" + string.
  std::string colour = "[";
  colour += std::to_string(rgb.r) + ',' + std::to_string(rgb.g) + ',' + std::to_string(rgb.b);
  colour += ']';
  textTrace_->event("text")
      .num("x", x)
      .num("y", y)
      .str("text", text)
      .str("align", a)
      .raw("rgb", colour)
      .num("font", font);
}

}  // namespace eng
