// One typical frame of the game through the software renderer, and the PNG work of a screenshot.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/draw_list.h"
#include "engine/picture_info.h"
#include "render/picture_bank.h"
#include "render/png.h"
#include "render/renderer.h"

namespace {

// These match assets::kSceneWidth and assets::kSceneHeight but are separate constants, so a change
// there does not reach this benchmark.
constexpr int kSceneW = 614;
constexpr int kSceneH = 1000;

// A soft-edged disc filling a w x h frame, like the game's buttons and icons.
render::Image disc(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The image starts fully transparent in the given colour, and the loop then writes only alpha
  // and red.
  render::Image img;
  img.assign(w, h, r, g, b, 0);
  const double rx = w / 2.0, ry = h / 2.0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double d = std::hypot((x + 0.5 - rx) / rx, (y + 0.5 - ry) / ry);
      // Scaling by the smaller radius turns the normalised distance to the rim into roughly
      // pixels, so alpha ramps over about one pixel. In a 50 x 100 disc, d = 0.98 gives 0.02 * 25
      // = 0.5, stored as 127.
      const double a = std::clamp((1 - d) * std::min(rx, ry), 0.0, 1.0);
      img.pixel(x, y)[3] = static_cast<std::uint8_t>(a * 255);
      // Red falls by up to 31 in a ramp repeating every 32 columns, so r must be at least 31 or
      // the byte wraps; the callers pass 100 or more.
      img.pixel(x, y)[0] = static_cast<std::uint8_t>(r - x % 32);
    }
  }
  return img;
}

render::Image gradient(int w, int h) {
  render::Image img;
  img.assign(w, h, 0, 0, 0, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.pixel(x, y);
      // At the scene's size the channels peak at 144, 132 and 99, so none wraps; a height above
      // 1887 would overflow red.
      p[0] = static_cast<std::uint8_t>(20 + y / 8);
      p[1] = static_cast<std::uint8_t>(30 + x / 6);
      p[2] = static_cast<std::uint8_t>(60 + (x + y) % 40);
    }
  }
  return img;
}

struct Scene {
  // Members are initialised in declaration order, so the table and the bank must stay above the
  // renderer built from them.
  eng::PictureTable table;
  render::PictureBank bank;
  render::Renderer renderer{bank, table};
  eng::DrawList list;
  render::Image fb;

  // `strip` holds all the frames side by side, so it must be w * frames wide. The pixels go to the
  // bank and the description to the table, whose id is returned.
  eng::PictureId add(const std::string& name, int w, int h, int frames,
                     const render::Image& strip) {
    eng::PictureInfo info;
    info.name = name;
    info.width = w;
    info.height = h;
    info.frames = frames;
    info.originX = w / 2.0;
    info.originY = h / 2.0;
    std::string error;
    if (!bank.add(info, strip, &error)) std::abort();
    return table.add(info);
  }

  Scene() {
    const eng::PictureId bg = add("S_background", kSceneW, kSceneH, 1, gradient(kSceneW, kSceneH));
    renderer.setBackground(bg);
    // One disc spans the whole 200 x 32 strip, so each of the ten 20 x 32 digit frames is a slice
    // of it rather than a glyph.
    render::Image font = disc(200, 32, 255, 255, 255);
    renderer.setFont(add("S_font0", 20, 32, 10, font));
    std::vector<eng::PictureId> pics;
    for (int i = 0; i < 10; ++i) {
      const int w = 50 + 5 * i;
      const int h = 100 - 5 * i;
      pics.push_back(add("S_pic" + std::to_string(i), w, h, 1,
                         disc(w, h, static_cast<std::uint8_t>(100 + 15 * i), 180, 90)));
    }
    // The fixed seed gives each run of a build the same scene, which keeps its timings comparable.
    std::mt19937 rng(5);
    const auto uniform = [&](double lo, double hi) {
      return lo + (hi - lo) * static_cast<double>(rng()) / static_cast<double>(std::mt19937::max());
    };
    // Mostly plain placements; a fifth scaled (pads swelling), a few rotated or fading.
    for (int i = 0; i < 100; ++i) {
      // The three tests never coincide: of 100 placements, 20 are scaled, 5 rotated (7, 27, 47,
      // 67, 87) and 10 faded. Since the picture is i % 10, only pictures 0 and 5 are scaled, 7
      // rotated and 3 faded.
      const double s = i % 5 == 0 ? uniform(0.8, 1.3) : 1;
      const double angle = i % 20 == 7 ? uniform(0, 360) : 0;
      const double alpha = i % 10 == 3 ? 0.6 : 1;
      list.picture(pics[static_cast<std::size_t>(i % 10)], 0, std::round(uniform(0, kSceneW)),
                   std::round(uniform(0, kSceneH)), s, s, angle, alpha);
    }
    for (int i = 0; i < 5; ++i) {
      list.text(uniform(50, 560), uniform(50, 950), std::to_string(i * 37), eng::Align::Center,
                eng::Rgb{}, 0);
    }
    for (int i = 0; i < 10; ++i) {
      list.ring(uniform(50, 560), uniform(100, 900), uniform(20, 90), 4,
                eng::Rgb{255, static_cast<std::uint8_t>(25 * i), 0}, uniform(0.3, 1));
    }
    fb.width = kSceneW;
    fb.height = kSceneH;
  }
};

void BM_RenderTypicalFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.renderer.render(scene.list, scene.fb);
    benchmark::DoNotOptimize(scene.fb.rgba.data());
  }
}
BENCHMARK(BM_RenderTypicalFrame)->Unit(benchmark::kMicrosecond);

// The baseline for BM_RenderTypicalFrame: the difference between them is the cost of the scene's
// 100 pictures, 5 texts and 10 rings.
void BM_RenderBackgroundOnly(benchmark::State& state) {
  Scene scene;
  const eng::DrawList empty;
  for (auto _ : state) {
    scene.renderer.render(empty, scene.fb);
    benchmark::DoNotOptimize(scene.fb.rgba.data());
  }
}
BENCHMARK(BM_RenderBackgroundOnly)->Unit(benchmark::kMicrosecond);

void BM_EncodeScreenshot(benchmark::State& state) {
  Scene scene;
  scene.renderer.render(scene.list, scene.fb);
  std::vector<std::uint8_t> png;
  std::string error;
  for (auto _ : state) {
    if (!render::encodePng(scene.fb, &png, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodeScreenshot)->Unit(benchmark::kMillisecond);

void BM_DecodeScreenshot(benchmark::State& state) {
  Scene scene;
  scene.renderer.render(scene.list, scene.fb);
  std::vector<std::uint8_t> png;
  std::string error;
  // Encoding happens once, before timing starts. A failure here aborts because there would be
  // nothing to decode, while one inside the loop only marks this benchmark as failed.
  if (!render::encodePng(scene.fb, &png, &error)) std::abort();
  render::Image img;
  for (auto _ : state) {
    if (!render::decodePng(png, &img, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(img.rgba.data());
  }
}
BENCHMARK(BM_DecodeScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
