/*
 * Turns a draw list into SDL geometry calls, using one texture per picture frame. create() probes
 * the renderer and settles the blend mode, which then decides how load() has the texels read and
 * how drawFrame() builds its vertex colours. fit() picks a density and calls load(); until that
 * has succeeded, draw() skips the pictures because there are none to index. draw() clips to the
 * target, clears it when needed and walks the list, handing pictures to drawFrame() and rings to
 * drawRing().
 */
#include "platform/sdl/gpu_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/common/texels.h"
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

using common::opacity255;
using common::times;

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
  // A renderer may refuse a composed blend mode, so it is tried on a throwaway 1x1 texture before
  // any picture is loaded.
  const bool custom = SDL_SetTextureBlendMode(t, blend) == 0;
  SDL_DestroyTexture(t);
  if (!custom) blend = SDL_BLENDMODE_BLEND;
  std::unique_ptr<GpuDrawer> d(new GpuDrawer(renderer, table, std::move(dir), blend));
  // Has to agree with the blend chosen above: premultiplied texels under SDL_BLENDMODE_BLEND would
  // be weighted by their alpha twice and come out too dark.
  d->premultiplied_ = custom;
  return d;
}

// The renderer must still exist here, since SDL_DestroyRenderer frees its textures itself and
// these pointers would then dangle.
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
  // Keeps later calls from trying a set already found missing. If set 3 failed and 2 loaded, a new
  // wish for 3 becomes 2, equals density_ and returns without touching a file. missing_ is never
  // set to 1, so the cap stays at 1 or above.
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
  // The new set is built aside and replaces pictures_ only once complete, so a failure leaves the
  // old pictures drawable. Both sets are held at once for a moment.
  std::vector<Picture> loaded;
  loaded.reserve(static_cast<std::size_t>(table_.size()));
  for (eng::PictureId id = 0; id < table_.size(); ++id) {
    const eng::PictureInfo& info = table_.get(id);
    render::Image strip;
    Picture pic;
    if (!common::readTexels(dir_, density, info, premultiplied_, &strip, &pic.opaque, error)) {
      release(loaded);
      return false;
    }
    const int fw = info.width * density;
    const int fh = info.height * density;
    for (int f = 0; f < info.frames; ++f) {
      SDL_Texture* t =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, fw, fh);
      // The frames lie side by side in the strip, so frame f starts f * fw pixels into the first
      // row and the pitch is that of the whole strip. With fw 32, frame 2 starts at byte 256.
      if (t == nullptr ||
          SDL_UpdateTexture(t, nullptr, strip.rgba.data() + static_cast<std::size_t>(f) * fw * 4,
                            strip.width * 4) != 0) {
        if (error) *error = info.name + ": texture upload failed (" + SDL_GetError() + ")";
        if (t != nullptr) SDL_DestroyTexture(t);
        // The unfinished picture joins the list so that release() also destroys the frames it
        // already uploaded; t is not among them and was destroyed on its own.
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
  // The scale comes from the width alone and serves both axes: a dst 1080 wide showing a 540 wide
  // scene gives 2.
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
  // Rings have no texture and so take the renderer's draw blend mode; without this their
  // transparent edges would overwrite the picture after a clear.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  common::walkList(
      list, table_, background_, font_,
      [&](const common::Placed& p) {
        drawFrame(p.id, p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, p.alpha, p.tint, v);
      },
      [&](const eng::DrawCmd& cmd) { drawRing(cmd, v); });
  // Lifts the clip, which would otherwise confine whatever is drawn next on this renderer.
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void GpuDrawer::drawFrame(eng::PictureId id, int frame, double x, double y, double xscale,
                          double yscale, double angle, double alpha, eng::Rgb tint, const View& v) {
  const std::uint8_t o = opacity255(alpha);
  if (o == 0 || id < 0 || id >= static_cast<eng::PictureId>(pictures_.size())) return;
  const Picture& pic = pictures_[static_cast<std::size_t>(id)];
  common::Corner corners[4];
  if (pic.frames.empty() ||
      !common::pictureCorners(table_.get(id), x, y, xscale, yscale, angle, v, corners)) {
    return;
  }
  const int n = static_cast<int>(pic.frames.size());
  // Wraps any frame number into range, negative ones included: with 4 frames, 5 gives 1 and -1
  // gives 3.
  SDL_Texture* tex = pic.frames[static_cast<std::size_t>(((frame % n) + n) % n)];
  // The premultiplied blend adds the source colour unscaled, so opacity has to weigh the tint as
  // well as the alpha; otherwise a fading picture would keep its full brightness.
  const SDL_Color c = premultiplied_
                          ? SDL_Color{times(tint.r, o), times(tint.g, o), times(tint.b, o), o}
                          : SDL_Color{tint.r, tint.g, tint.b, o};
  SDL_Vertex q[4];
  for (int i = 0; i < 4; ++i) {
    q[i].position = fpoint(corners[i].x, corners[i].y);
    q[i].color = c;
    q[i].tex_coord = fpoint(corners[i].u, corners[i].v);
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2, which relies on the corners
  // running in order around the quad.
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  // An opaque picture drawn whole needs no blending.
  SDL_SetTextureBlendMode(tex, pic.opaque && o == 255 ? SDL_BLENDMODE_NONE : blend_);
  SDL_RenderGeometry(renderer_, tex, q, 4, kQuad, 6);
}

void GpuDrawer::drawRing(const eng::DrawCmd& cmd, const View& v) {
  common::RingBands ring;
  if (!common::ringBands(cmd, v, &ring)) return;
  // Four circles bound three bands: the middle one has the ring's full alpha, and the two beside
  // it fade to nothing, which softens both edges.
  const std::uint8_t alphas[4] = {0, ring.alpha, ring.alpha, 0};
  const int segments = ring.segments;
  // Clearing keeps the capacity, so later rings can reuse the storage.
  ringVerts_.clear();
  ringIndices_.clear();
  // Runs one step past the last segment, repeating the first angle to close the ring: 32 segments
  // make 33 columns of 4 vertices.
  for (int s = 0; s <= segments; ++s) {
    const double t = 2 * std::numbers::pi * s / segments;
    const double dx = std::cos(t), dy = std::sin(t);
    for (int k = 0; k < 4; ++k) {
      SDL_Vertex vx{};
      vx.position = fpoint(ring.cx + dx * ring.radii[k], ring.cy + dy * ring.radii[k]);
      // The colour stays unweighted by alpha even when textures are premultiplied, because draw()
      // set the plain blend for untextured geometry.
      vx.color = SDL_Color{cmd.rgb.r, cmd.rgb.g, cmd.rgb.b, alphas[k]};
      ringVerts_.push_back(vx);
    }
    if (s == 0) continue;
    // Joins this column to the previous one with two triangles per band. For s = 1 and k = 0 they
    // are (0, 1, 5) and (0, 5, 4).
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
