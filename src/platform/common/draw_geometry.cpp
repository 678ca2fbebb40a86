#include "platform/common/draw_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace common {

std::uint8_t opacity255(double alpha) {
  if (!(alpha > 0)) return 0;
  if (alpha >= 1) return 255;
  return static_cast<std::uint8_t>(alpha * 255 + 0.5);
}

bool pictureCorners(const eng::PictureInfo& info, double x, double y, double xscale, double yscale,
                    double angle, const View& v, Corner out[4]) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(xscale) || !std::isfinite(yscale) ||
      !std::isfinite(angle) || xscale == 0 || yscale == 0) {
    return false;
  }
  const double rad = angle * std::numbers::pi / 180.0;
  const double cs = std::cos(rad), sn = std::sin(rad);
  const double us[4] = {0, 1, 1, 0};
  const double vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    // The software renderer's mapping: origin on (x, y), scaled, then turned.
    const double ex = (us[i] * info.width - info.originX) * xscale;
    const double ey = (vs[i] * info.height - info.originY) * yscale;
    const double sx = x + ex * cs + ey * sn;
    const double sy = y - ex * sn + ey * cs;
    out[i] = Corner{v.x0 + sx * v.scale, v.y0 + sy * v.scale, us[i], vs[i]};
  }
  return true;
}

bool ringBands(const eng::DrawCmd& cmd, const View& v, RingBands* out) {
  const std::uint8_t o = opacity255(cmd.alpha);
  if (o == 0 || !std::isfinite(cmd.x) || !std::isfinite(cmd.y) || !std::isfinite(cmd.radius) ||
      !std::isfinite(cmd.thickness) || cmd.thickness <= 0 || cmd.radius < 0) {
    return false;
  }
  const double outer = (cmd.radius + cmd.thickness / 2) * v.scale;
  const double inner = std::max(0.0, cmd.radius - cmd.thickness / 2) * v.scale;
  // Coverage rises over the pixel inside the inner edge and falls over the pixel across the
  // outer one, as the software renderer's one-pixel box filter; a ring thinner than a pixel
  // peaks at its width.
  double radii[4] = {inner - 0.5, inner + 0.5, outer - 0.5, outer + 0.5};
  double peak = 1;
  if (radii[1] > radii[2]) {
    radii[1] = radii[2] = (inner + outer) / 2;
    peak = outer - inner;
  }
  radii[0] = std::max(0.0, radii[0]);
  out->cx = v.x0 + cmd.x * v.scale;
  out->cy = v.y0 + cmd.y * v.scale;
  std::copy_n(radii, 4, out->radii);
  out->alpha = static_cast<std::uint8_t>(std::lround(o * peak));
  out->segments =
      std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * radii[3] / 3)), 16, 720);
  return true;
}

}  // namespace common
