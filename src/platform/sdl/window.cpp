/*
 * Owns the SDL window, its renderer and one scene-sized texture, and puts frames on screen. Both
 * forms of present clear to black, letterbox the scene in output pixels and end in finish, which
 * adds the ads and shows the result. Input works in window points instead, so pointBox makes the
 * same fit in that unit.
 */
#include "platform/sdl/window.h"

#include <algorithm>

#include "platform/sdl/ad_painter.h"

namespace sdl {
namespace {

// Room for the banner below the scene, as on a tall phone.
constexpr int kDefaultW = 480;
constexpr int kDefaultH = 882;

// Keeps the default size unless 92% of the usable height is less than 882. A usable height of 800
// gives 736, and a width of 736 * 480 / 882, cut to 400.
void fittedSize(int* w, int* h) {
  *w = kDefaultW;
  *h = kDefaultH;
  SDL_Rect usable;
  // If the display cannot be measured, the default stands.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
  const double room = 0.92 * usable.h;
  if (room >= kDefaultH) return;
  *h = static_cast<int>(room);
  *w = static_cast<int>(room * kDefaultW / kDefaultH);
}

}  // namespace

std::unique_ptr<Window> Window::open(int sceneW, int sceneH, int w, int h, std::string* error) {
  // One missing side is enough to replace both.
  if (w <= 0 || h <= 0) fittedSize(&w, &h);
  SDL_Window* win =
      SDL_CreateWindow("Nay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (win == nullptr) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
  // Software rendering is the fallback when no accelerated renderer can be had.
  if (ren == nullptr) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* tex = ren == nullptr
                         ? nullptr
                         : SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STREAMING, sceneW, sceneH);
  // Covers a failed renderer too, since tex is null then. The message is copied before the
  // clean-up, whose SDL calls could replace it.
  if (tex == nullptr) {
    *error = SDL_GetError();
    if (ren != nullptr) SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    return nullptr;
  }
  // Copies the frame's pixels as they are, whatever their alpha.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<Window>(new Window(win, ren, tex, sceneW, sceneH));
}

Window::~Window() {
  // The texture goes first, because destroying a renderer frees its textures as well.
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void Window::setIcon(const render::Image& icon) {
  if (icon.width <= 0 || icon.height <= 0) return;
  // The surface borrows the icon's pixels, so the icon must outlive it; SDL keeps its own copy for
  // the window. The cast is there because SDL takes a non-const pointer.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) return;
  SDL_SetWindowIcon(window_, s);
  SDL_FreeSurface(s);
}

void Window::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Point Window::pointSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

Letterbox Window::pointBox() const {
  const Point size = pointSize();
  return Letterbox::fit(sceneW_, sceneH_, size.x, size.y);
}

void Window::present(const render::Image& frame, const common::HouseAds& ads) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  // The texture has the scene's fixed size; a frame of another size is not uploaded and the last
  // one stays.
  if (frame.width == sceneW_ && frame.height == sceneH_) {
    SDL_UpdateTexture(texture_, nullptr, frame.rgba.data(), frame.width * 4);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const PixelRect px = Letterbox::fit(sceneW_, sceneH_, outW, outH).pixels();
  const SDL_Rect dst{px.x, px.y, px.w, px.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  finish(ads, outW);
}

void Window::present(const eng::DrawList& list, GpuDrawer& gpu, const common::HouseAds& ads) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const PixelRect px = Letterbox::fit(sceneW_, sceneH_, outW, outH).pixels();
  std::string error;
  // The scale is output pixels per scene unit: a scene 614 wide shown 1228 pixels wide asks for 2.
  // If fit fails, the scene is left out but the ads are still painted.
  if (gpu.fit(static_cast<double>(px.w) / sceneW_, &error)) {
    gpu.draw(list, SDL_Rect{px.x, px.y, px.w, px.h}, sceneW_);
  }
  finish(ads, outW);
}

void Window::finish(const common::HouseAds& ads, int outW) {
  const Point points = pointSize();
  // An output 960 pixels wide over 480 points gives 2; a window without width falls back to 1 and
  // avoids dividing by zero.
  const double pointScale = points.x > 0 ? outW / points.x : 1.0;
  paintAds(renderer_, ads, points.x, points.y, pointScale);
  SDL_RenderPresent(renderer_);
}

bool Window::softwareRenderer() const {
  SDL_RendererInfo info;
  // A failed query counts as not software.
  return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace sdl
