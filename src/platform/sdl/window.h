// The app's window: a resizable portrait window that shows the scene letterboxed at any size,
// drawn from the draw list at the output's pixels (sharp on HiDPI displays) or, without a GPU,
// from the software framebuffer through a streaming texture; the house ads painted over it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "platform/common/house_ads.h"
#include "platform/common/letterbox.h"
#include "platform/sdl/gpu_drawer.h"
#include "render/image.h"

namespace sdl {

using common::Letterbox;
using common::PixelRect;
using common::Point;

class Window {
 public:
  // `w` x `h` window points, or fitted to the display when 0. Null with `error` set when there
  // is no display.
  static std::unique_ptr<Window> open(int sceneW, int sceneH, int w, int h, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const { return window_; }
  void setIcon(const render::Image& icon);
  void toggleFullscreen();

  void present(const render::Image& frame, const common::HouseAds& ads);
  // Draws the list with the window's renderer at the output's own pixels, with the picture set
  // the scene's size on screen needs.
  void present(const eng::DrawList& list, GpuDrawer& gpu, const common::HouseAds& ads);
  SDL_Renderer* renderer() const { return renderer_; }
  // SDL's software renderer: there the framebuffer is cheaper than drawing the list.
  bool softwareRenderer() const;
  // The scene in window points, where input events are given.
  Letterbox pointBox() const;
  Point pointSize() const;

 private:
  void finish(const common::HouseAds& ads, int outW);

  Window(SDL_Window* w, SDL_Renderer* r, SDL_Texture* t, int sceneW, int sceneH)
      : window_(w), renderer_(r), texture_(t), sceneW_(sceneW), sceneH_(sceneH) {}

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  int sceneW_, sceneH_;
};

}  // namespace sdl
