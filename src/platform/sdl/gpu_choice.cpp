#include "platform/sdl/gpu_choice.h"

#include <cstdio>

#include "assets/catalog.h"
#include "shell/game.h"

namespace sdl {

std::unique_ptr<GpuDrawer> chooseGpuDrawer(const Window& window, const std::string& mode,
                                           const std::string& assetDir) {
  if (mode == "software") return nullptr;
  const auto software = [](const std::string& why) {
    std::fprintf(stderr, "nay: drawing in software: %s\n", why.c_str());
    return nullptr;
  };
  if (mode == "auto" && window.softwareRenderer()) return software("no GPU renderer");
  std::string why;
  std::unique_ptr<GpuDrawer> gpu =
      GpuDrawer::create(window.renderer(), game::pictureTable(), assetDir, &why);
  if (!gpu) return software(why);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(window.renderer(), &outW, &outH);
  const PixelRect px =
      Letterbox::fit(assets::kSceneWidth, assets::kSceneHeight, outW, outH).pixels();
  if (!gpu->fit(static_cast<double>(px.w) / assets::kSceneWidth, &why)) return software(why);
  gpu->setBackground(game::pictureTable().find(assets::kBackgroundPicture));
  gpu->setFont(game::pictureTable().find(assets::kFontPicture));
  return gpu;
}

}  // namespace sdl
