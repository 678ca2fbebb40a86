// Draws a frame's draw list on the page's canvas with WebGL, at the canvas's device pixels:
// every picture goes up once as a premultiplied texture, and scale, rotation, mirroring,
// opacity, tinted text and rings are drawn by the GPU. The frame is built as one vertex array
// and drawn in as few calls as texture changes allow. What it paints matches the software
// renderer (src/render), which stays the reference and the fallback.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/picture_info.h"
#include "platform/common/draw_geometry.h"
#include "platform/common/letterbox.h"
#include "render/image.h"
#include "render/picture_bank.h"

namespace web {

class GlDrawer {
 public:
  // A WebGL context on the canvas `target` ("#canvas"); null, with `why` set, when the
  // browser gives none. Nothing is loaded yet.
  static std::unique_ptr<GlDrawer> create(const char* target, const eng::PictureTable& table,
                                          std::string* why);
  ~GlDrawer();
  GlDrawer(const GlDrawer&) = delete;
  GlDrawer& operator=(const GlDrawer&) = delete;

  // Uploads every picture of the table from `dir`'s set of this density (render/picture_sets.h).
  // On a missing or bad file nothing changes and false is returned with a message.
  bool load(const std::string& dir, int density, std::string* error);
  int density() const { return density_; }

  // The browser may take the context away (a phone reclaiming GPU memory while the page is
  // in the background): from then on draw() paints nothing until restore() succeeds. When the
  // browser gives it back, restorePending() is true.
  bool lost() const { return lost_; }
  bool restorePending() const { return restored_; }
  // Makes the GL state again and uploads every picture from `bank` (the software renderer's 1x
  // pictures, which stay in memory when the files are gone). False, with `why`, when the
  // context will not take them.
  bool restore(const render::PictureBank& bank, std::string* why);

  // As the software renderer: the background first at (0, 0); font 0 for text.
  void setBackground(eng::PictureId id) { background_ = id; }
  void setFont(eng::PictureId id) { font_ = id; }

  // Paints the list into the canvas, `canvasW` x `canvasH` device pixels (its backing store is
  // set to that), the scene inside it at `scene` (device pixels), `sceneW` scene pixels wide.
  // Outside the scene the canvas is left clear, so that the page's bars show through.
  void draw(const eng::DrawList& list, int canvasW, int canvasH, const common::Letterbox& scene,
            int sceneW);
  // The scene's pixels as last drawn, read back (RGBA, top row first), for tests.
  bool readScene(const common::Letterbox& scene, render::Image* out) const;

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t rgba[4];
  };
  // A picture's frames side by side in textures of `perPage` frames each (one, unless the
  // strip is wider than the GPU takes).
  struct Texture {
    std::vector<unsigned> pages;
    int perPage = 1;
    int frames = 1;
    bool opaque = false;
  };
  struct Batch {
    unsigned texture;
    bool blend;  // off for an opaque picture drawn whole: less work for the GPU
    int first, count;
  };
  using View = common::View;

  GlDrawer(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, const char* target,
           const eng::PictureTable& table)
      : context_(context), target_(target), table_(table) {}
  static EM_BOOL onLost(int, const void*, void* self);
  static EM_BOOL onRestored(int, const void*, void* self);
  bool setUp(std::string* why);
  // One picture's texels: premultiplied, frames `fw` x `fh` side by side.
  struct Strip {
    const std::uint8_t* rgba = nullptr;
    int fw = 0, fh = 0;
    bool opaque = false;
  };
  // Uploads every picture of the table, each strip from `get(id, info, &storage, &strip,
  // error)`, and then holds the new textures in place of the old; on a failure keeps the old.
  template <class GetStrip>
  bool uploadAll(int density, std::string* error, const GetStrip& get);
  // One picture's strip as textures.
  bool upload(const eng::PictureInfo& info, const Strip& strip, std::vector<Texture>* into,
              std::string* error);
  void release(std::vector<Texture>& textures);
  void quad(eng::PictureId id, int frame, double x, double y, double xscale, double yscale,
            double angle, double alpha, eng::Rgb tint, const View& v);
  void ring(const eng::DrawCmd& cmd, const View& v);
  void push(unsigned texture, bool blend, const Vertex* vs, int n);

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
  std::string target_;
  bool lost_ = false;
  bool restored_ = false;
  const eng::PictureTable& table_;
  unsigned program_ = 0;
  unsigned buffer_ = 0;
  unsigned white_ = 0;  // a 1x1 texture for what is drawn untextured (rings, the clear)
  int viewLoc_ = -1;
  int maxTexture_ = 0;  // the GPU's widest texture, in texels
  int canvasW_ = 0, canvasH_ = 0;
  int density_ = 0;
  std::vector<Texture> textures_;
  eng::PictureId background_ = eng::kNoPicture;
  eng::PictureId font_ = eng::kNoPicture;
  std::vector<Vertex> verts_;
  std::vector<Batch> batches_;
};

}  // namespace web
