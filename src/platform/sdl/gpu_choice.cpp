#include "platform/sdl/gpu_choice.h"

#include <algorithm>
#include <cstdio>

#include "assets/catalog.h"
#include "shell/game.h"

namespace sdl {
namespace {

// A GL renderer whose GL is drawn by the CPU (Mesa's llvmpipe under Xvfb, for one): there the
// draw list costs more CPU than the software renderer's framebuffer.
bool cpuDrawnGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  const std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* which = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (which == nullptr) return false;
  const std::string gl = reinterpret_cast<const char*>(which);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
    if (gl.find(soft) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<GpuDrawer> chooseGpuDrawer(const Window& window, const std::string& mode,
                                           const std::string& assetDir) {
  if (mode == "software") return nullptr;
  const auto software = [](const std::string& why) {
    // On SDL's invisible drivers (tests) what draws is no news.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string d = driver != nullptr ? driver : "";
    if (d != "dummy" && d != "offscreen") {
      std::fprintf(stderr, "nay: drawing in software: %s\n", why.c_str());
    }
    return nullptr;
  };
  if (mode == "auto" && window.softwareRenderer()) return software("no GPU renderer");
  if (mode == "auto" && cpuDrawnGl(window.renderer())) return software("GL is drawn by the CPU");
  std::string why;
  std::unique_ptr<GpuDrawer> gpu =
      GpuDrawer::create(window.renderer(), game::pictureTable(), assetDir, &why);
  if (!gpu) return software(why);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(window.renderer(), &outW, &outH);
  // The scene fitted whole into the output, as the letterbox does.
  const double devicePerScene = std::min(static_cast<double>(outW) / assets::kSceneWidth,
                                         static_cast<double>(outH) / assets::kSceneHeight);
  if (!gpu->fit(devicePerScene, &why)) return software(why);
  gpu->setBackground(game::pictureTable().find(assets::kBackgroundPicture));
  gpu->setFont(game::pictureTable().find(assets::kFontPicture));
  return gpu;
}

}  // namespace sdl
