// The app's window: a resizable portrait window that shows the scene's framebuffer through a
// streaming texture, letterboxed at any size and sharp on HiDPI displays, with the house ads
// painted over it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/common/house_ads.h"
#include "platform/common/letterbox.h"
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
  // The scene in window points, where input events are given.
  Letterbox pointBox() const;
  Point pointSize() const;

 private:
  Window(SDL_Window* w, SDL_Renderer* r, SDL_Texture* t, int sceneW, int sceneH)
      : window_(w), renderer_(r), texture_(t), sceneW_(sceneW), sceneH_(sceneH) {}

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  int sceneW_, sceneH_;
};

}  // namespace sdl
