// The game's frame as the window and the page show it: the draw list the game fills, painted
// by the software renderer (with the scene's background and clock font) into a scene-sized
// framebuffer, whole or only where the list changed since it was last painted.
#pragma once

#include <vector>

#include "engine/draw_list.h"
#include "render/damage.h"
#include "render/image.h"
#include "render/picture_bank.h"
#include "render/renderer.h"

namespace common {

class SceneView {
 public:
  explicit SceneView(const render::PictureBank& pictures);

  eng::DrawList* drawList() { return &drawList_; }
  // Paints the draw list; the framebuffer then holds the frame.
  void paint();
  // Paints only what changed since the last paint (the whole frame the first time): the
  // rectangles painted, none when the list paints the same picture as before.
  const std::vector<render::PixelRect>& paintChanges();
  const render::Image& framebuffer() const { return framebuffer_; }
  // For what the platform paints over the scene (its own notices).
  render::Image& framebuffer() { return framebuffer_; }

 private:
  render::Renderer renderer_;
  render::Image framebuffer_;
  eng::DrawList drawList_;
  eng::DrawList painted_;  // the list the framebuffer shows
  bool fresh_ = true;      // nothing painted yet
  render::Damage damage_;
  std::vector<render::PixelRect> whole_;
};

}  // namespace common
