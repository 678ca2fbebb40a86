// Draws a frame's draw list straight into the window with SDL's renderer, at the output's own
// resolution: every picture frame goes up once as a texture, and scale, rotation, mirroring,
// opacity, tinted text and rings are drawn by the renderer at device pixels. What it paints
// matches the software renderer (src/render), which stays the reference.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/picture_info.h"
#include "platform/common/draw_geometry.h"

namespace sdl {

class GpuDrawer {
 public:
  // Pictures come from the sets under `dir` (render/picture_sets.h). Null, with `why` set, when
  // this renderer cannot draw triangles. Nothing is loaded yet.
  static std::unique_ptr<GpuDrawer> create(SDL_Renderer* renderer, const eng::PictureTable& table,
                                           std::string dir, std::string* why);
  ~GpuDrawer();
  GpuDrawer(const GpuDrawer&) = delete;
  GpuDrawer& operator=(const GpuDrawer&) = delete;

  // Uploads every picture of the table from `dir`'s set of this density. On a missing or bad
  // file nothing changes and false is returned with a message.
  bool load(int density, std::string* error);
  // Loads the set a scene shown at `devicePerScene` device pixels per scene pixel needs, unless
  // it is loaded already; a missing finer set falls back to a coarser one, said once on stderr.
  // False when not even the 1x set loads.
  bool fit(double devicePerScene, std::string* error);
  int density() const { return density_; }
  // Premultiplied textures under a custom blend, where the renderer has one; else straight.
  bool premultiplied() const { return premultiplied_; }

  // As the software renderer: the background first at (0, 0); font 0 for text.
  void setBackground(eng::PictureId id) { background_ = id; }
  void setFont(eng::PictureId id) { font_ = id; }

  // Paints the list into `dst` (output pixels), which shows the whole scene, `sceneW` scene
  // pixels wide; nothing is drawn outside it.
  void draw(const eng::DrawList& list, const SDL_Rect& dst, int sceneW);

 private:
  struct Picture {
    std::vector<SDL_Texture*> frames;
    bool opaque = false;
  };
  using View = common::View;

  GpuDrawer(SDL_Renderer* renderer, const eng::PictureTable& table, std::string dir,
            SDL_BlendMode blend)
      : renderer_(renderer), table_(table), dir_(std::move(dir)), blend_(blend) {}
  void release(std::vector<Picture>& pictures);
  void drawFrame(eng::PictureId id, int frame, double x, double y, double xscale, double yscale,
                 double angle, double alpha, eng::Rgb tint, const View& v);
  void drawRing(const eng::DrawCmd& cmd, const View& v);

  SDL_Renderer* renderer_;
  const eng::PictureTable& table_;
  std::string dir_;
  SDL_BlendMode blend_;
  int missing_ = 0;  // the finest set found missing, said once
  bool premultiplied_ = false;
  eng::PictureId background_ = eng::kNoPicture;
  eng::PictureId font_ = eng::kNoPicture;
  int density_ = 0;
  std::vector<Picture> pictures_;
  std::vector<SDL_Vertex> ringVerts_;
  std::vector<int> ringIndices_;
};

}  // namespace sdl
