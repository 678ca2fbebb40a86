// The title screen's repaint, as the page's software renderer does it each frame: the title
// left alone (the nay picture bobbing, Play and the captions pulsing), only the rectangles
// that changed since the last frame painted. Counters: the scene pixels painted a frame.
#if defined(NAY_ASSET_DIR)
#include <benchmark/benchmark.h>

#include <string>

#include "platform/common/scene_view.h"
#include "platform/headless/scripted_ads.h"
#include "render/picture_bank.h"
#include "shell/game.h"
#include "support/harness.h"

namespace {

void BM_TitleRepaint(benchmark::State& state) {
  std::string error;
  render::PictureBank bank;
  if (!bank.load(NAY_ASSET_DIR, game::pictureTable(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  common::SceneView view(bank);
  testing_game::Harness h{headless::ScriptedAds::kNever};
  h.trace = eng::Trace();
  h.draw = view.drawList();
  h.run(1);
  view.paintChanges();
  double pixels = 0;
  for (auto _ : state) {
    h.run(1);
    for (const render::PixelRect& r : view.paintChanges()) {
      pixels += static_cast<double>(r.x1 - r.x0) * (r.y1 - r.y0);
    }
  }
  state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TitleRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
