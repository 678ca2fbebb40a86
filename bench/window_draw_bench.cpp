// The window's cost per frame of the heaviest scene (ten sliding fingers, the loop panel open,
// a pass over a 100,000-dot take): the software renderer's framebuffer uploaded and copied,
// against the draw list drawn by SDL's renderer. Process CPU time, so that a renderer's own
// threads count too. First argument: 0 framebuffer, 1 draw list, 2 clear and present alone;
// second: 0 SDL's accelerated renderer, 1 SDL's software renderer. Needs a display (Xvfb
// serves).
#if defined(NAY_HAVE_SDL)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "assets/catalog.h"
#include "platform/sdl/gpu_drawer.h"
#include "playing_screen.h"
#include "render/picture_bank.h"
#include "render/renderer.h"

namespace {

// The window as it opens by default: 480 x 882 points, the scene 480 x 782 under a banner.
constexpr int kWindowW = 480, kWindowH = 882;

struct WindowRig {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string error;

  explicit WindowRig(bool software) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      error = "no DISPLAY (run under scripts/xvfb-test)";
      return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return;
    }
    window = SDL_CreateWindow("bench", 0, 0, kWindowW, kWindowH, SDL_WINDOW_SHOWN);
    renderer = window ? SDL_CreateRenderer(
                            window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
                      : nullptr;
    if (renderer == nullptr) error = SDL_GetError();
  }
  ~WindowRig() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

void BM_WindowWorstFrame(benchmark::State& state) {
  const bool drawList = state.range(0) == 1;
  WindowRig rig(state.range(1) == 1);
  if (rig.renderer == nullptr) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  const eng::PictureTable& table = game::pictureTable();
  const eng::PictureId background = table.find(assets::kBackgroundPicture);
  const eng::PictureId font = table.find(assets::kFontPicture);
  std::string error;
  render::PictureBank bank;
  if (!bank.load(NAY_ASSET_DIR, table, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  render::Renderer software(bank, table);
  software.setBackground(background);
  software.setFont(font);
  std::unique_ptr<sdl::GpuDrawer> gpu;
  if (drawList) {
    gpu = sdl::GpuDrawer::create(rig.renderer, table, NAY_ASSET_DIR, &error);
    if (!gpu || !gpu->fit(1, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    gpu->setBackground(background);
    gpu->setFont(font);
  }
  SDL_Texture* texture =
      SDL_CreateTexture(rig.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                        assets::kSceneWidth, assets::kSceneHeight);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  render::Image fb;
  fb.assign(assets::kSceneWidth, assets::kSceneHeight, 0, 0, 0, 255);

  bench::Screen s;
  eng::DrawList list;
  s.h.draw = &list;
  bench::openLoopPanel(s.h);
  bench::recordTake(s.e(), 100000, 1);
  game::startPass(s.e());
  const bench::SlidingFingers fingers;
  fingers.land(s.h);
  s.h.run(1);
  long t = 0;
  const SDL_Rect dst{0, 0, kWindowW, kWindowW * assets::kSceneHeight / assets::kSceneWidth};
  for (auto _ : state) {
    fingers.slide(s.h, t++);
    s.h.run(1);
    if (!game::exists(s.e(), assets::Obj::O_reading_stick)) game::startPass(s.e());
    SDL_SetRenderDrawColor(rig.renderer, 0, 0, 0, 255);
    SDL_RenderClear(rig.renderer);
    if (state.range(0) == 2) {
      // nothing: the cost of clearing and presenting alone
    } else if (drawList) {
      gpu->draw(list, dst, assets::kSceneWidth);
    } else {
      software.render(list, fb);
      SDL_UpdateTexture(texture, nullptr, fb.rgba.data(), fb.width * 4);
      SDL_RenderCopy(rig.renderer, texture, nullptr, &dst);
    }
    SDL_RenderPresent(rig.renderer);
  }
  // Finish the renderer's queued work inside the measurement's last frame.
  SDL_RenderFlush(rig.renderer);
  SDL_DestroyTexture(texture);
  state.counters["commands"] = static_cast<double>(list.cmds().size());
}
BENCHMARK(BM_WindowWorstFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
