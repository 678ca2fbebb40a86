// The window's GPU drawer paints what the software renderer paints: five screens of the game
// (and the house card over one), through SDL's renderer and through the framebuffer, compared
// pixel by pixel at 1x. SDL's software renderer on a surface always serves; the window's
// accelerated renderer is tried as well when there is a display.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/gpu_drawer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "assets/catalog.h"
#include "platform/common/house_ads.h"
#include "platform/sdl/ad_painter.h"
#include "render/picture_bank.h"
#include "render/renderer.h"
#include "shell/actor.h"
#include "support/harness.h"

namespace {

using testing_game::Harness;
constexpr int kW = assets::kSceneWidth;
constexpr int kH = assets::kSceneHeight;

struct Shot {
  std::string name;
  eng::DrawList list;
  bool card = false;
};

void tap(Harness& h, double x, double y) {
  h.down(0, x, y);
  h.run(2);
  h.up(0);
  h.run(1);
}

std::vector<Shot> screens() {
  std::vector<Shot> shots;
  const auto take = [&](const std::string& name, bool card,
                        const std::function<void(Harness&)>& play) {
    Harness h(headless::ScriptedAds::kNever);
    Shot s{name, {}, card};
    h.draw = &s.list;
    h.run(1);
    play(h);
    shots.push_back(std::move(s));
  };
  take("title", false, [](Harness& h) { h.run(40); });
  take("three fingers", false, [](Harness& h) {
    h.pressPlay();
    h.run(20);
    h.down(0, 90, 530);
    h.down(1, 235, 620);
    h.down(2, 380, 710);
    h.run(12);
  });
  take("panel open", false, [](Harness& h) {
    h.pressPlay();
    h.run(5);
    tap(h, 578, 109);
    h.run(30);
  });
  take("erase question", false, [](Harness& h) {
    h.pressPlay();
    h.run(5);
    game::create(h.engine(), assets::Obj::O_are_you_sure_Q, 307, 410);
    game::create(h.engine(), assets::Obj::O_are_you_sure_Y, 390, 424);
    game::create(h.engine(), assets::Obj::O_are_you_sure_N, 224, 424);
    h.run(10);
  });
  take("interstitial card", true, [](Harness& h) {
    h.pressPlay();
    h.run(3);
  });
  return shots;
}

struct Difference {
  double mean = 0;  // mean absolute difference per channel, 0..255
  double far = 0;   // share of pixels with a channel more than kFar apart
  static constexpr int kFar = 64;
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  if (a.size() != b.size() || a.empty()) return {255, 1};
  double sum = 0;
  std::size_t far = 0;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    int worst = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const int delta = std::abs(a[i + k] - b[i + k]);
      sum += delta;
      worst = std::max(worst, delta);
    }
    if (worst > Difference::kFar) ++far;
  }
  d.mean = sum / (static_cast<double>(a.size()) / 4 * 3);
  d.far = static_cast<double>(far) / (static_cast<double>(a.size()) / 4);
  return d;
}

// A renderer to draw on and read back: a software one on a surface, or a hidden window's
// accelerated one through a target texture.
class Canvas {
 public:
  ~Canvas() {
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool openSoftware(std::string* why) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) *why = SDL_GetError();
    return renderer_ != nullptr;
  }
  bool openAccelerated(std::string* why) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      *why = "no DISPLAY";
      return false;
    }
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    window_ = video_ ? SDL_CreateWindow("gpu test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN) : nullptr;
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                        : nullptr;
    target_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, kW, kH)
                        : nullptr;
    if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
      *why = SDL_GetError();
      return false;
    }
    return true;
  }
  SDL_Renderer* renderer() const { return renderer_; }
  std::vector<std::uint8_t> read() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kW) * kH * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kW * 4) != 0)
      px.clear();
    return px;
  }

 private:
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;
};

class GpuDrawerMatches : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    const bool opened = GetParam() ? canvas_.openAccelerated(&why) : canvas_.openSoftware(&why);
    if (!opened) GTEST_SKIP() << "no renderer to draw on: " << why;
    const eng::PictureTable& table = game::pictureTable();
    ASSERT_TRUE(bank_.load(NAY_ASSET_DIR, table, &why)) << why;
    gpu_ = sdl::GpuDrawer::create(canvas_.renderer(), table, NAY_ASSET_DIR, &why);
    ASSERT_TRUE(gpu_) << why;
    ASSERT_TRUE(gpu_->load(1, &why)) << why;
    gpu_->setBackground(table.find(assets::kBackgroundPicture));
    gpu_->setFont(table.find(assets::kFontPicture));
  }

  // The window's two ways of showing a frame, each with the house ads over it.
  std::vector<std::uint8_t> software(const Shot& s, const common::HouseAds& ads) {
    const eng::PictureTable& table = game::pictureTable();
    render::Renderer r(bank_, table);
    r.setBackground(table.find(assets::kBackgroundPicture));
    r.setFont(table.find(assets::kFontPicture));
    render::Image fb;
    fb.width = kW;
    fb.height = kH;
    r.render(s.list, fb);
    SDL_Renderer* ren = canvas_.renderer();
    SDL_Texture* t =
        SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    SDL_UpdateTexture(t, nullptr, fb.rgba.data(), kW * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(ren, t, nullptr, nullptr);
    sdl::paintAds(ren, ads, kW, kH, 1);
    std::vector<std::uint8_t> px = canvas_.read();
    SDL_DestroyTexture(t);
    return px;
  }
  std::vector<std::uint8_t> gpu(const Shot& s, const common::HouseAds& ads) {
    SDL_Renderer* ren = canvas_.renderer();
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    gpu_->draw(s.list, SDL_Rect{0, 0, kW, kH}, kW);
    sdl::paintAds(ren, ads, kW, kH, 1);
    return canvas_.read();
  }

  Canvas canvas_;
  render::PictureBank bank_;
  std::unique_ptr<sdl::GpuDrawer> gpu_;
};

// Edges differ by a texel's filtering (SDL's software renderer samples nearest, the reference
// bilinearly) and rings by their polygon, so a few pixels may stray far; the picture as a whole
// must be the same.
constexpr double kMeanTolerance = 2.5;
constexpr double kFarTolerance = 0.01;

TEST_P(GpuDrawerMatches, FiveScreensAsTheSoftwareRendererPaintsThem) {
  double now = 0;
  common::HouseAds plain([&] { return now; });
  common::HouseAds card([&] { return now; });
  card.addBanner("b", 1, 147, 950);
  card.loadInterstitial();
  now = common::HouseAds::kFillMs + 1;
  card.showInterstitial();
  ASSERT_TRUE(card.cardShown());
  for (const Shot& s : screens()) {
    ASSERT_FALSE(s.list.cmds().empty()) << s.name;
    const common::HouseAds& ads = s.card ? card : plain;
    const Difference d = compare(software(s, ads), gpu(s, ads));
    EXPECT_LE(d.mean, kMeanTolerance) << s.name;
    EXPECT_LE(d.far, kFarTolerance) << s.name;
    std::printf("%s: mean %.3f, far %.4f%%\n", s.name.c_str(), d.mean, d.far * 100);
  }
}

// A fault that moves, mirrors or drops a picture shows far above the tolerance: the same list
// with the pads one column over.
TEST_P(GpuDrawerMatches, AShiftedPictureIsCaught) {
  std::vector<Shot> shots = screens();
  const Shot& base = shots[1];
  Shot moved{"moved", {}, false};
  for (const eng::DrawCmd& c : base.list.cmds()) {
    if (c.kind == eng::DrawCmd::Kind::Picture) {
      moved.list.picture(c.picture, c.frame, c.x + 145, c.y, c.xscale, c.yscale, c.angle, c.alpha);
    }
  }
  double now = 0;
  common::HouseAds plain([&] { return now; });
  const Difference d = compare(software(base, plain), gpu(moved, plain));
  EXPECT_GT(d.far, 5 * kFarTolerance);
}

INSTANTIATE_TEST_SUITE_P(Renderers, GpuDrawerMatches, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) {
                           return i.param ? "Accelerated" : "SoftwareRenderer";
                         });

}  // namespace
#endif
