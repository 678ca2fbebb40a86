#include "platform/sdl/gpu_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "render/image.h"
#include "render/picture_sets.h"

namespace sdl {
namespace {

constexpr eng::Rgb kClearColour{12, 12, 18};  // as the software renderer's empty frame

// Source-over for premultiplied texels: the colour is already weighted by its alpha.
SDL_BlendMode premultipliedOver() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Opacity 0..1 as 0..255, rounded as the software renderer does.
std::uint8_t opacity255(double alpha) {
  if (!(alpha > 0)) return 0;
  if (alpha >= 1) return 255;
  return static_cast<std::uint8_t>(alpha * 255 + 0.5);
}

std::uint8_t times(std::uint8_t c, std::uint8_t f) {
  return static_cast<std::uint8_t>((c * f + 127) / 255);
}

void premultiply(render::Image& img) {
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    const std::uint8_t a = img.rgba[i + 3];
    for (std::size_t k = 0; k < 3; ++k) img.rgba[i + k] = times(img.rgba[i + k], a);
  }
}

bool allOpaque(const render::Image& img) {
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) {
    if (img.rgba[i] != 255) return false;
  }
  return true;
}

SDL_FPoint fpoint(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

std::unique_ptr<GpuDrawer> GpuDrawer::create(SDL_Renderer* renderer, const eng::PictureTable& table,
                                             std::string dir, std::string* why) {
  // A triangle of no area asks whether the renderer draws geometry at all; the next frame's
  // clear paints over whatever it queued.
  const SDL_Vertex probe[3] = {};
  if (SDL_RenderGeometry(renderer, nullptr, probe, 3, nullptr, 0) != 0) {
    *why = std::string("the renderer draws no triangles (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_BlendMode blend = premultipliedOver();
  SDL_Texture* t =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (t == nullptr) {
    *why = SDL_GetError();
    return nullptr;
  }
  const bool custom = SDL_SetTextureBlendMode(t, blend) == 0;
  SDL_DestroyTexture(t);
  if (!custom) blend = SDL_BLENDMODE_BLEND;
  std::unique_ptr<GpuDrawer> d(new GpuDrawer(renderer, table, std::move(dir), blend));
  d->premultiplied_ = custom;
  return d;
}

GpuDrawer::~GpuDrawer() {
  release(pictures_);
}

void GpuDrawer::release(std::vector<Picture>& pictures) {
  for (Picture& p : pictures) {
    for (SDL_Texture* t : p.frames) SDL_DestroyTexture(t);
  }
  pictures.clear();
}

bool GpuDrawer::fit(double devicePerScene, std::string* error) {
  int want = render::pickDensity(devicePerScene);
  if (missing_ != 0) want = std::min(want, missing_ - 1);
  if (want == density_) return true;
  for (; want >= 1; --want) {
    std::string why;
    if (load(want, &why)) return true;
    if (want == 1) {
      *error = why;
      return false;
    }
    if (missing_ == 0) std::fprintf(stderr, "nay: coarser pictures, as %s\n", why.c_str());
    missing_ = want;
  }
  return false;
}

bool GpuDrawer::load(int density, std::string* error) {
  std::vector<Picture> loaded;
  loaded.reserve(static_cast<std::size_t>(table_.size()));
  for (eng::PictureId id = 0; id < table_.size(); ++id) {
    const eng::PictureInfo& info = table_.get(id);
    render::Image strip;
    if (!render::readPictureStrip(dir_, density, info, &strip, error)) {
      release(loaded);
      return false;
    }
    Picture pic;
    pic.opaque = allOpaque(strip);
    if (premultiplied_) premultiply(strip);
    const int fw = info.width * density;
    const int fh = info.height * density;
    for (int f = 0; f < info.frames; ++f) {
      SDL_Texture* t =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, fw, fh);
      if (t == nullptr ||
          SDL_UpdateTexture(t, nullptr, strip.rgba.data() + static_cast<std::size_t>(f) * fw * 4,
                            strip.width * 4) != 0) {
        if (error) *error = info.name + ": texture upload failed (" + SDL_GetError() + ")";
        if (t != nullptr) SDL_DestroyTexture(t);
        loaded.push_back(std::move(pic));
        release(loaded);
        return false;
      }
      SDL_SetTextureBlendMode(t, blend_);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      pic.frames.push_back(t);
    }
    loaded.push_back(std::move(pic));
  }
  release(pictures_);
  pictures_ = std::move(loaded);
  density_ = density;
  return true;
}

void GpuDrawer::draw(const eng::DrawList& list, const SDL_Rect& dst, int sceneW) {
  if (dst.w <= 0 || dst.h <= 0 || sceneW <= 0) return;
  const View v{static_cast<double>(dst.x), static_cast<double>(dst.y),
               static_cast<double>(dst.w) / sceneW};
  SDL_RenderSetClipRect(renderer_, &dst);
  // An opaque background as large as the scene hides whatever was there.
  const bool covered = background_ >= 0 && background_ < static_cast<int>(pictures_.size()) &&
                       pictures_[static_cast<std::size_t>(background_)].opaque &&
                       table_.get(background_).width >= sceneW &&
                       table_.get(background_).height * v.scale >= dst.h;
  if (!covered) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kClearColour.r, kClearColour.g, kClearColour.b, 255);
    SDL_RenderFillRect(renderer_, &dst);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (background_ != eng::kNoPicture) drawFrame(background_, 0, 0, 0, 1, 1, 0, 1, {}, v);
  for (const eng::DrawCmd& cmd : list.cmds()) {
    switch (cmd.kind) {
      case eng::DrawCmd::Kind::Picture:
        drawFrame(cmd.picture, cmd.frame, cmd.x, cmd.y, cmd.xscale, cmd.yscale, cmd.angle,
                  cmd.alpha, {}, v);
        break;
      case eng::DrawCmd::Kind::Text:
        drawText(cmd, v);
        break;
      case eng::DrawCmd::Kind::Ring:
        drawRing(cmd, v);
        break;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void GpuDrawer::drawFrame(eng::PictureId id, int frame, double x, double y, double xscale,
                          double yscale, double angle, double alpha, eng::Rgb tint, const View& v) {
  if (id < 0 || id >= static_cast<eng::PictureId>(pictures_.size())) return;
  const Picture& pic = pictures_[static_cast<std::size_t>(id)];
  const std::uint8_t o = opacity255(alpha);
  if (o == 0 || pic.frames.empty()) return;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(xscale) || !std::isfinite(yscale) ||
      !std::isfinite(angle) || xscale == 0 || yscale == 0) {
    return;
  }
  const int n = static_cast<int>(pic.frames.size());
  SDL_Texture* tex = pic.frames[static_cast<std::size_t>(((frame % n) + n) % n)];
  const eng::PictureInfo& info = table_.get(id);
  const double rad = angle * std::numbers::pi / 180.0;
  const double cs = std::cos(rad), sn = std::sin(rad);
  const SDL_Color c = premultiplied_
                          ? SDL_Color{times(tint.r, o), times(tint.g, o), times(tint.b, o), o}
                          : SDL_Color{tint.r, tint.g, tint.b, o};
  SDL_Vertex q[4];
  const double us[4] = {0, 1, 1, 0};
  const double vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    // The same mapping as the software renderer: origin on (x, y), scaled, then turned
    // counter-clockwise as seen on screen.
    const double ex = (us[i] * info.width - info.originX) * xscale;
    const double ey = (vs[i] * info.height - info.originY) * yscale;
    const double sx = x + ex * cs + ey * sn;
    const double sy = y - ex * sn + ey * cs;
    q[i].position = fpoint(v.x0 + sx * v.scale, v.y0 + sy * v.scale);
    q[i].color = c;
    q[i].tex_coord = fpoint(us[i], vs[i]);
  }
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  // An opaque picture drawn whole needs no blending.
  SDL_SetTextureBlendMode(tex, pic.opaque && o == 255 ? SDL_BLENDMODE_NONE : blend_);
  SDL_RenderGeometry(renderer_, tex, q, 4, kQuad, 6);
}

void GpuDrawer::drawText(const eng::DrawCmd& cmd, const View& v) {
  // Font 0 only, as the software renderer: digits are frames 0 to 9, each glyph placed by its
  // top-left corner, every character one frame width on.
  if (font_ < 0 || font_ >= table_.size()) return;
  const double advance = table_.get(font_).width;
  const double width = advance * static_cast<double>(cmd.text.size());
  double x = cmd.x;
  if (cmd.align == eng::Align::Center) x -= width / 2;
  if (cmd.align == eng::Align::Right) x -= width;
  const eng::PictureInfo& info = table_.get(font_);
  for (const char ch : cmd.text) {
    if (ch >= '0' && ch <= '9') {
      // drawFrame places by origin; the glyph goes by its corner.
      drawFrame(font_, ch - '0', x + info.originX, cmd.y + info.originY, 1, 1, 0, cmd.alpha,
                cmd.rgb, v);
    }
    x += advance;
  }
}

void GpuDrawer::drawRing(const eng::DrawCmd& cmd, const View& v) {
  const std::uint8_t o = opacity255(cmd.alpha);
  if (o == 0 || !std::isfinite(cmd.x) || !std::isfinite(cmd.y) || !std::isfinite(cmd.radius) ||
      !std::isfinite(cmd.thickness) || cmd.thickness <= 0 || cmd.radius < 0) {
    return;
  }
  const double cx = v.x0 + cmd.x * v.scale;
  const double cy = v.y0 + cmd.y * v.scale;
  const double outer = (cmd.radius + cmd.thickness / 2) * v.scale;
  const double inner = std::max(0.0, cmd.radius - cmd.thickness / 2) * v.scale;
  // Four circles: coverage rises over the pixel inside the inner edge and falls over the pixel
  // across the outer one, as the software renderer's one-pixel box filter; a ring thinner than
  // a pixel peaks at its width.
  double radii[4] = {inner - 0.5, inner + 0.5, outer - 0.5, outer + 0.5};
  double peak = 1;
  if (radii[1] > radii[2]) {
    radii[1] = radii[2] = (inner + outer) / 2;
    peak = outer - inner;
  }
  radii[0] = std::max(0.0, radii[0]);
  const auto a = static_cast<std::uint8_t>(std::lround(o * peak));
  const std::uint8_t alphas[4] = {0, a, a, 0};
  const int segments =
      std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * radii[3] / 3)), 16, 720);
  ringVerts_.clear();
  ringIndices_.clear();
  for (int s = 0; s <= segments; ++s) {
    const double t = 2 * std::numbers::pi * s / segments;
    const double dx = std::cos(t), dy = std::sin(t);
    for (int k = 0; k < 4; ++k) {
      SDL_Vertex vx{};
      vx.position = fpoint(cx + dx * radii[k], cy + dy * radii[k]);
      vx.color = SDL_Color{cmd.rgb.r, cmd.rgb.g, cmd.rgb.b, alphas[k]};
      ringVerts_.push_back(vx);
    }
    if (s == 0) continue;
    const int here = s * 4, before = here - 4;
    for (int k = 0; k < 3; ++k) {
      for (const int i :
           {before + k, before + k + 1, here + k + 1, before + k, here + k + 1, here + k}) {
        ringIndices_.push_back(i);
      }
    }
  }
  SDL_RenderGeometry(renderer_, nullptr, ringVerts_.data(), static_cast<int>(ringVerts_.size()),
                     ringIndices_.data(), static_cast<int>(ringIndices_.size()));
}

}  // namespace sdl
