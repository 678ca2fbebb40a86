#include "render/draw_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "render/blend.h"

namespace render {
namespace {

// Tint and opacity folded into one factor per channel.
struct Factors {
  // The colour factors include the opacity because premultiplied colour must shrink along with
  // alpha: tint.r 128 at opacity 128 gives r about 64 and a 128.
  std::uint32_t r = 255, g = 255, b = 255, a = 255;
  explicit Factors(const Paint& p)
      : r(blend::div255(p.tint.r * p.opacity)),
        g(blend::div255(p.tint.g * p.opacity)),
        b(blend::div255(p.tint.b * p.opacity)),
        a(p.opacity) {}
  bool plain() const { return r == 255 && g == 255 && b == 255 && a == 255; }
  // All four channels shrink alike, so put can scale the packed pixel in one step.
  bool untinted() const { return r == a && g == a && b == a; }
};

template <bool kPlain>
inline void put(std::uint8_t* d, std::uint32_t src, const Factors& f) {
  if constexpr (!kPlain) {
    if (f.untinted()) {
      src = blend::scale(src, f.a);
    } else {
      src = blend::pack(blend::div255((src & 0xFF) * f.r), blend::div255((src >> 8 & 0xFF) * f.g),
                        blend::div255((src >> 16 & 0xFF) * f.b), blend::div255((src >> 24) * f.a));
    }
  }
  blend::over(d, src);
}

// blend::lerp, skipped where both ends are the same texel (a sprite's clear margins and flat
// insides, most of a scaled picture): the arithmetic would give that texel.
inline std::uint32_t between(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  return a == b ? a : blend::lerp(a, b, f);
}

// Bilinear mix of four premultiplied texels with 8-bit fractions (0..256).
inline std::uint32_t mix(const std::uint8_t* p00, const std::uint8_t* p01, const std::uint8_t* p10,
                         const std::uint8_t* p11, std::uint32_t fx, std::uint32_t fy) {
  return between(between(blend::load(p00), blend::load(p01), fx),
                 between(blend::load(p10), blend::load(p11), fx), fy);
}

// Where a bilinear sample at texel coordinate u (in [0, size)) reads: two texels and a weight.
struct Tap {
  int i0, i1;
  std::uint32_t f;
};
inline Tap tap(double u, int size) {
  // Texel centres lie at half-integers, hence the 0.5. Clamping makes the outer half texel on each
  // side repeat the edge. In a wide enough sprite, u = 2.75 gives s = 2.25: texels 2 and 3 with f
  // = 64.
  const double s = std::clamp(u - 0.5, 0.0, static_cast<double>(size - 1));
  const int i0 = static_cast<int>(s);
  // At the last texel i1 falls back to i0 instead of reading past the row. Rounding can bring f up
  // to 256, the full weight of i1.
  return Tap{i0, std::min(i0 + 1, size - 1), static_cast<std::uint32_t>((s - i0) * 256 + 0.5)};
}

// A nearest-texel sample: the one texel, at both ends of its tap.
inline Tap nearest(double u) {
  const int i = static_cast<int>(u);
  return Tap{i, i, 0};
}

// Whether a sample at this tap reads a texel in [lo, hi) (its texels i0 <= i1 span [i0, i1]).
inline bool reads(const Tap& t, int lo, int hi) {
  return t.i1 >= lo && t.i0 < hi;
}

// The framebuffer span [lo, hi) that a screen interval can touch, within [first, last).
inline bool span(double a, double b, int first, int last, int* lo, int* hi) {
  const double from = std::max(static_cast<double>(first), std::floor(std::min(a, b)) - 1);
  const double to = std::min(static_cast<double>(last), std::ceil(std::max(a, b)) + 1);
  if (!(from < to)) return false;
  *lo = static_cast<int>(from);
  *hi = static_cast<int>(to);
  return true;
}

// Texel rows mixed across at the columns' taps (the first half of a bilinear sample), kept for
// the two rows last asked for: neighbouring frame rows read the same texel rows, so each is
// mixed across once and not once per frame row. The same arithmetic as mix(), in its order.
class AcrossRows {
 public:
  void forget() { rows_[0] = rows_[1] = -1; }
  // Texel row `r` mixed across, kept while the row `keep` (the other one the caller needs) is.
  const std::uint32_t* row(const Sprite& sp, const std::vector<Tap>& cols, int r, int keep) {
    for (int i = 0; i < 2; ++i) {
      if (rows_[i] == r) return mixed_[i].data();
    }
    const int i = rows_[0] == keep ? 1 : 0;
    rows_[i] = r;
    std::vector<std::uint32_t>& out = mixed_[i];
    out.resize(cols.size());
    const std::uint8_t* src = sp.pixels + static_cast<std::size_t>(r) * sp.rowBytes;
    for (std::size_t k = 0; k < cols.size(); ++k) {
      out[k] = between(blend::load(src + cols[k].i0), blend::load(src + cols[k].i1), cols[k].f);
    }
    return out.data();
  }

 private:
  int rows_[2] = {-1, -1};
  std::vector<std::uint32_t> mixed_[2];
};
thread_local AcrossRows across;

// No rotation: each framebuffer column maps to the same texel column on every row, so the
// mapping is worked out once per column and once per row.
// Every column and row maps on its own, so a clip only narrows the loops.
template <bool kBilinear, bool kPlain>
void drawAxisAligned(const Sprite& sp, const Placement& pl, const Factors& f, Image& fb,
                     const PixelRect& box) {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!span(pl.x - pl.originX * pl.xscale, pl.x + (sp.width - pl.originX) * pl.xscale, box.x0,
            box.x1, &x0, &x1) ||
      !span(pl.y - pl.originY * pl.yscale, pl.y + (sp.height - pl.originY) * pl.yscale, box.y0,
            box.y1, &y0, &y1)) {
    return;
  }
  // The columns' taps, in a buffer each thread keeps (a frame draws many sprites).
  thread_local std::vector<Tap> cols;
  cols.clear();
  int first = -1;
  // Columns that read only clear texels paint nothing and are left out: the visible box is
  // a rectangle and the mapping is straight, so the columns kept are side by side.
  const PixelRect& vis = sp.visible;
  for (int px = x0; px < x1; ++px) {
    const double u = (px + 0.5 - pl.x) / pl.xscale + pl.originX;
    if (!(u >= 0 && u < sp.width)) continue;
    const Tap c = kBilinear ? tap(u, sp.width) : nearest(u);
    if (!reads(c, vis.x0, vis.x1)) continue;
    if (first < 0) first = px;
    cols.push_back(c);
  }
  if (cols.empty()) return;
  for (Tap& c : cols) {  // texel indices to byte offsets
    c.i0 *= 4;
    c.i1 *= 4;
  }
  if constexpr (kBilinear) across.forget();
  // Opaque texels in order need no blending: rows are copied.
  const bool copyRows = kPlain && !kBilinear && sp.opaque &&
                        cols.back().i0 - cols.front().i0 == static_cast<int>(cols.size() - 1) * 4;
  for (int py = y0; py < y1; ++py) {
    const double v = (py + 0.5 - pl.y) / pl.yscale + pl.originY;
    if (!(v >= 0 && v < sp.height)) continue;
    std::uint8_t* d = fb.pixel(first, py);
    if constexpr (kBilinear) {
      const Tap row = tap(v, sp.height);
      if (!reads(row, vis.y0, vis.y1)) continue;
      const std::uint32_t* above = across.row(sp, cols, row.i0, row.i1);
      const std::uint32_t* below = across.row(sp, cols, row.i1, row.i0);
      for (std::size_t k = 0; k < cols.size(); ++k) {
        put<kPlain>(d, between(above[k], below[k], row.f), f);
        d += 4;
      }
    } else {
      if (!reads(nearest(v), vis.y0, vis.y1)) continue;
      const std::uint8_t* src = sp.pixels + static_cast<std::size_t>(v) * sp.rowBytes;
      if (copyRows) {
        std::memcpy(d, src + cols.front().i0, cols.size() * 4);
        continue;
      }
      for (const Tap& c : cols) {
        const std::uint8_t* s = src + c.i0;
        put<kPlain>(d, blend::load(s), f);
        d += 4;
      }
    }
  }
}

// Any rotation: inverse-map every framebuffer pixel of the transformed bounding box.
// Texel coordinates step along each row from the row's first pixel in the frame, so under a
// clip the steps still count from there: a clipped pixel is painted as an unclipped one.
template <bool kBilinear, bool kPlain>
void drawRotated(const Sprite& sp, const Placement& pl, double cs, double sn, const Factors& f,
                 Image& fb, const PixelRect& box) {
  const Extent e = placedExtent(sp.width, sp.height, pl, cs, sn);
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!span(e.minX, e.maxX, 0, fb.width, &x0, &x1) ||
      !span(e.minY, e.maxY, box.y0, box.y1, &y0, &y1)) {
    return;
  }
  const int from = std::max(x0, box.x0);
  const int to = std::min(x1, box.x1);
  if (from >= to) return;
  // Texel coordinates move by (du, dv) per framebuffer column.
  const double du = cs / pl.xscale;
  const double dv = sn / pl.yscale;
  for (int py = y0; py < y1; ++py) {
    const double dy = py + 0.5 - pl.y;
    const double dx0 = x0 + 0.5 - pl.x;
    const double u0 = (dx0 * cs - dy * sn) / pl.xscale + pl.originX;
    const double v0 = (dx0 * sn + dy * cs) / pl.yscale + pl.originY;
    std::uint8_t* d = fb.pixel(from, py);
    for (int px = from; px < to; ++px, d += 4) {
      const double u = u0 + (px - x0) * du;
      const double v = v0 + (px - x0) * dv;
      if (!(u >= 0 && u < sp.width && v >= 0 && v < sp.height)) continue;
      if constexpr (kBilinear) {
        const Tap tu = tap(u, sp.width);
        const Tap tv = tap(v, sp.height);
        const std::uint8_t* r0 = sp.pixels + static_cast<std::size_t>(tv.i0) * sp.rowBytes;
        const std::uint8_t* r1 = sp.pixels + static_cast<std::size_t>(tv.i1) * sp.rowBytes;
        const std::uint8_t* p00 = r0 + tu.i0 * 4;
        const std::uint8_t* p01 = r0 + tu.i1 * 4;
        const std::uint8_t* p10 = r1 + tu.i0 * 4;
        const std::uint8_t* p11 = r1 + tu.i1 * 4;
        put<kPlain>(d, mix(p00, p01, p10, p11, tu.f, tv.f), f);
      } else {
        const std::uint8_t* s =
            sp.pixels + static_cast<std::size_t>(v) * sp.rowBytes + static_cast<std::size_t>(u) * 4;
        put<kPlain>(d, blend::load(s), f);
      }
    }
  }
}

template <bool kBilinear>
void dispatch(const Sprite& sp, const Placement& pl, bool axisAligned, double cs, double sn,
              const Factors& f, Image& fb, const PixelRect& box) {
  if (f.plain()) {
    axisAligned ? drawAxisAligned<kBilinear, true>(sp, pl, f, fb, box)
                : drawRotated<kBilinear, true>(sp, pl, cs, sn, f, fb, box);
  } else {
    axisAligned ? drawAxisAligned<kBilinear, false>(sp, pl, f, fb, box)
                : drawRotated<kBilinear, false>(sp, pl, cs, sn, f, fb, box);
  }
}

bool finite(const Placement& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.originX) &&
         std::isfinite(p.originY) && std::isfinite(p.xscale) && std::isfinite(p.yscale) &&
         std::isfinite(p.angle);
}

}  // namespace

Extent placedExtent(double width, double height, const Placement& pl, double cs, double sn) {
  Extent e{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const double u : {0.0, width}) {
    for (const double v : {0.0, height}) {
      const double ex = (u - pl.originX) * pl.xscale;
      const double ey = (v - pl.originY) * pl.yscale;
      const double x = pl.x + ex * cs + ey * sn;
      const double y = pl.y - ex * sn + ey * cs;
      e.minX = std::min(e.minX, x);
      e.maxX = std::max(e.maxX, x);
      e.minY = std::min(e.minY, y);
      e.maxY = std::max(e.maxY, y);
    }
  }
  return e;
}

void drawSprite(const Sprite& sprite, const Placement& place, const Paint& paint, Image& fb,
                const PixelRect* clip) {
  if (sprite.pixels == nullptr || sprite.width <= 0 || sprite.height <= 0 || paint.opacity == 0)
    return;
  if (!finite(place) || place.xscale == 0 || place.yscale == 0) return;
  if (fb.rgba.size() !=
      static_cast<std::size_t>(fb.width) * static_cast<std::size_t>(fb.height) * 4)
    return;
  const PixelRect box = fb.bounds(clip);
  if (box.empty() || sprite.visible.empty()) return;

  Placement pl = place;
  double turn = std::fmod(pl.angle, 360.0);
  if (turn < 0) turn += 360.0;
  const bool axisAligned = turn == 0 || turn == 180;
  const bool quarterTurn = turn == 90 || turn == 270;
  if (turn == 180) {  // a half turn is a mirror in both axes
    pl.xscale = -pl.xscale;
    pl.yscale = -pl.yscale;
  }
  // Quarter turns get exact sines, so that they keep pixels exact.
  double cs = 0;
  double sn = turn == 90 ? 1 : -1;
  if (!axisAligned && !quarterTurn) {
    const double rad = turn * std::numbers::pi / 180.0;
    cs = std::cos(rad);
    sn = std::sin(rad);
  }
  const Factors f(paint);
  const bool unitScale = std::abs(pl.xscale) == 1 && std::abs(pl.yscale) == 1;
  if ((axisAligned || quarterTurn) && unitScale) {
    dispatch<false>(sprite, pl, axisAligned, cs, sn, f, fb, box);
  } else {
    dispatch<true>(sprite, pl, axisAligned, cs, sn, f, fb, box);
  }
}

}  // namespace render
