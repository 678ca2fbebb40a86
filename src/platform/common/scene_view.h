// The game's frame as the window and the page show it: the draw list the game fills, painted
// by the software renderer (with the scene's background and clock font) into a scene-sized
// framebuffer.
#pragma once

#include "engine/draw_list.h"
#include "render/image.h"
#include "render/picture_bank.h"
#include "render/renderer.h"

namespace common {

class SceneView {
 public:
  explicit SceneView(const render::PictureBank& pictures);

  eng::DrawList* drawList() { return &drawList_; }
  // Paints the draw list; the framebuffer then holds the frame.
  void paint() { renderer_.render(drawList_, framebuffer_); }
  const render::Image& framebuffer() const { return framebuffer_; }
  // For what the platform paints over the scene (its own notices).
  render::Image& framebuffer() { return framebuffer_; }

 private:
  render::Renderer renderer_;
  render::Image framebuffer_;
  eng::DrawList drawList_;
};

}  // namespace common
