#include "render/damage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "render/draw_picture.h"

namespace render {
namespace {

bool sameRgb(const eng::Rgb& a, const eng::Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A turn as the renderer takes it: in [0, 360).
double turnOf(double angle) {
  double t = std::fmod(angle, 360.0);
  if (t < 0) t += 360.0;
  return t;
}

// On a grid of 1/1024 pixel and not far out: the renderer's sums of such values are exact.
bool onFineGrid(double v) {
  const double k = v * 1024;
  return std::abs(v) < 1 << 20 && k == std::floor(k);
}

// Pixel px takes texel floor(px * s + c) along one axis of a picture at unit scale s (+1 or
// -1), c = (0.5 - position) * s + origin: two offsets c in the same whole texel put every texel
// on the same pixel. An offset within a hair of a texel's edge is trusted to round as its exact
// value only where the sums that make it are exact (positions on a fine grid, as quarter-pixel
// steps are); otherwise the two count as different.
bool sameTexel(double position, double other, double s, double origin) {
  constexpr double kHair = 1e-6;
  const bool exact = onFineGrid(position) && onFineGrid(other) && onFineGrid(origin);
  const auto trusted = [&](double c) {
    const double f = c - std::floor(c);
    return exact || (f > kHair && f < 1 - kHair);
  };
  const double ca = (0.5 - position) * s + origin, cb = (0.5 - other) * s + origin;
  return std::floor(ca) == std::floor(cb) && trusted(ca) && trusted(cb);
}

// A picture at unit scale, unturned or half turned, is sampled nearest: moved by less than
// takes it to other pixels, it paints the same pixels (a badge drifting a quarter pixel a
// frame changes its picture every fourth frame only).
bool sameNearest(const eng::DrawCmd& a, const eng::DrawCmd& b, const eng::PictureTable& table) {
  if (a.picture != b.picture || a.frame != b.frame || a.alpha != b.alpha || a.xscale != b.xscale ||
      a.yscale != b.yscale || std::abs(a.xscale) != 1 || std::abs(a.yscale) != 1 || a.picture < 0 ||
      a.picture >= table.size()) {
    return false;
  }
  const double turn = turnOf(a.angle);
  if (turn != turnOf(b.angle) || (turn != 0 && turn != 180)) return false;
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
    return false;
  }
  const eng::PictureInfo& info = table.get(a.picture);
  // A half turn is a mirror in both axes.
  const double sx = turn == 180 ? -a.xscale : a.xscale;
  const double sy = turn == 180 ? -a.yscale : a.yscale;
  return sameTexel(a.x, b.x, sx, info.originX) && sameTexel(a.y, b.y, sy, info.originY);
}

bool sameCommand(const eng::DrawCmd& a, const eng::DrawCmd& b) {
  if (a.kind != b.kind || a.alpha != b.alpha) return false;
  switch (a.kind) {
    case eng::DrawCmd::Kind::Picture:
      return a.picture == b.picture && a.frame == b.frame && a.x == b.x && a.y == b.y &&
             a.xscale == b.xscale && a.yscale == b.yscale && a.angle == b.angle;
    case eng::DrawCmd::Kind::Text:
      return a.text == b.text && a.font == b.font && a.align == b.align && sameRgb(a.rgb, b.rgb) &&
             a.x == b.x && a.y == b.y;
    case eng::DrawCmd::Kind::Ring:
      return sameRgb(a.rgb, b.rgb) && a.x == b.x && a.y == b.y && a.radius == b.radius &&
             a.thickness == b.thickness;
  }
  return false;
}

// [lo, hi) in whole pixels and one more on each side (the renderer paints a pixel whose centre
// falls inside a shape; the spare pixel covers the rounding of a turned corner), or empty where
// either end is not finite or lies far outside any frame.
bool widen(double lo, double hi, int* from, int* to) {
  constexpr double kFar = 1e7;
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi < -kFar || lo > kFar) return false;
  *from = static_cast<int>(std::floor(std::max(lo, -kFar))) - 1;
  *to = static_cast<int>(std::ceil(std::min(hi, kFar))) + 1;
  return *from < *to;
}

PixelRect box(double x0, double y0, double x1, double y1) {
  PixelRect r;
  if (!widen(x0, x1, &r.x0, &r.x1) || !widen(y0, y1, &r.y0, &r.y1)) return {};
  return r;
}

PixelRect pictureBounds(const eng::DrawCmd& cmd, const eng::PictureInfo& info) {
  if (info.width <= 0 || info.height <= 0 || cmd.xscale == 0 || cmd.yscale == 0) return {};
  const double rad = cmd.angle * std::numbers::pi / 180.0;
  const Placement place{cmd.x,      cmd.y,      info.originX, info.originY,
                        cmd.xscale, cmd.yscale, cmd.angle};
  const Extent e = placedExtent(info.width, info.height, place, std::cos(rad), std::sin(rad));
  return box(e.minX, e.minY, e.maxX, e.maxY);
}

PixelRect textBounds(const eng::DrawCmd& cmd, const eng::PictureInfo& font) {
  const double width = font.width * static_cast<double>(cmd.text.size());
  if (width <= 0 || font.height <= 0) return {};
  double x = cmd.x;
  if (cmd.align == eng::Align::Center) x -= width / 2;
  if (cmd.align == eng::Align::Right) x -= width;
  return box(x, cmd.y, x + width, cmd.y + font.height);
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool touching(const PixelRect& a, const PixelRect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

PixelRect commandBounds(const eng::DrawCmd& cmd, const eng::PictureTable& table,
                        eng::PictureId font) {
  switch (cmd.kind) {
    case eng::DrawCmd::Kind::Picture:
      if (cmd.picture < 0 || cmd.picture >= table.size()) return {};
      return pictureBounds(cmd, table.get(cmd.picture));
    case eng::DrawCmd::Kind::Text:
      if (font < 0 || font >= table.size()) return {};
      return textBounds(cmd, table.get(font));
    case eng::DrawCmd::Kind::Ring: {
      const double reach = std::abs(cmd.radius) + std::abs(cmd.thickness) / 2 + 1;
      return box(cmd.x - reach, cmd.y - reach, cmd.x + reach, cmd.y + reach);
    }
  }
  return {};
}

bool sameDrawing(const eng::DrawList& a, const eng::DrawList& b) {
  return std::equal(a.cmds().begin(), a.cmds().end(), b.cmds().begin(), b.cmds().end(),
                    sameCommand);
}

void Damage::add(PixelRect r) {
  r = PixelRect{std::max(r.x0, frame_.x0), std::max(r.y0, frame_.y0), std::min(r.x1, frame_.x1),
                std::min(r.y1, frame_.y1)};
  if (r.empty()) return;
  // Whatever it overlaps or touches is folded into it, until it stands alone.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (touching(rects_[i], r)) {
        r = unite(rects_[i], r);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(r);
}

const std::vector<PixelRect>& Damage::between(const eng::DrawList& was, const eng::DrawList& now,
                                              int width, int height) {
  rects_.clear();
  frame_ = PixelRect{0, 0, width, height};
  const auto& a = was.cmds();
  const auto& b = now.cmds();
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const bool inA = i < a.size(), inB = i < b.size();
    if (inA && inB &&
        (sameCommand(a[i], b[i]) ||
         (a[i].kind == eng::DrawCmd::Kind::Picture && b[i].kind == eng::DrawCmd::Kind::Picture &&
          sameNearest(a[i], b[i], table_)))) {
      continue;
    }
    if (inA) add(commandBounds(a[i], table_, font_));
    if (inB) add(commandBounds(b[i], table_, font_));
  }
  if (static_cast<int>(rects_.size()) > kMostRects) {
    PixelRect all = rects_.front();
    for (const PixelRect& r : rects_) all = unite(all, r);
    rects_.assign(1, all);
  }
  return rects_;
}

}  // namespace render
