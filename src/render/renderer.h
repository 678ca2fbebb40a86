// Turns a frame's draw list into pixels: the headless screenshots, the browser canvas, and the
// window where it has no GPU; the reference that the window's GPU drawing is checked against.
#pragma once

#include "engine/draw_list.h"
#include "engine/picture_info.h"
#include "engine/types.h"
#include "render/image.h"
#include "render/picture_bank.h"

namespace render {

class Renderer {
 public:
  // Both must outlive the renderer.
  Renderer(const PictureBank& bank, const eng::PictureTable& table);

  // Drawn first, its top-left corner at (0, 0); without one the frame starts dark.
  void setBackground(eng::PictureId id) { background_ = id; }
  // Font 0: frames 0 to 9 are the digits, each glyph placed by its top-left corner; every
  // character advances by one frame width, and characters other than digits leave a gap.
  void setFont(eng::PictureId id) { font_ = id; }

  // Paints every command in order into fb, whose width and height the caller sets. With
  // `clip`, only the pixels inside it are painted (the background under them first), each
  // exactly as a paint of the whole frame sets it; the rest of fb is left as it was.
  void render(const eng::DrawList& list, Image& fb, const PixelRect* clip = nullptr) const;

 private:
  void clear(Image& fb, const PixelRect* clip) const;
  void drawPicture(const eng::DrawCmd& cmd, Image& fb, const PixelRect* clip) const;
  void drawText(const eng::DrawCmd& cmd, Image& fb, const PixelRect* clip) const;

  const PictureBank& bank_;
  const eng::PictureTable& table_;
  eng::PictureId background_ = eng::kNoPicture;
  eng::PictureId font_ = eng::kNoPicture;
};

}  // namespace render
