// The window's GPU drawer paints what the software renderer paints: five screens of the game
// (and the house card over one), through SDL's renderer and through the framebuffer, compared
// pixel by pixel at 1x. SDL's software renderer on a surface always serves; the window's
// accelerated renderer is tried as well when there is a display.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/gpu_drawer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define NAY_LSAN 1
#endif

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
#if defined(NAY_LSAN)
    if (video_) __lsan_enable();
#endif
  }
  explicit Canvas(int w = kW, int h = kH) : w_(w), h_(h) {}
  bool open(bool accelerated, std::string* why) {
    return accelerated ? openAccelerated(why) : openSoftware(why);
  }
  bool openSoftware(std::string* why) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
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
#if defined(NAY_LSAN)
    // The display's libraries (D-Bus, the GL driver) keep blocks till exit; the software
    // variant of each test checks our own code for leaks.
    __lsan_disable();
#endif
    video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
#if defined(NAY_LSAN)
    if (!video_) __lsan_enable();
#endif
    window_ = video_ ? SDL_CreateWindow("gpu test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN) : nullptr;
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                        : nullptr;
    target_ = renderer_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, w_, h_)
                        : nullptr;
    if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
      *why = SDL_GetError();
      return false;
    }
    return true;
  }
  SDL_Renderer* renderer() const {
    return renderer_;
  }
  std::vector<std::uint8_t> read() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w_) * h_ * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w_ * 4) != 0)
      px.clear();
    return px;
  }

 private:
  int w_, h_;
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
    const bool opened = canvas_.open(GetParam(), &why);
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

// At three times the scene's pixels the 3x pictures are drawn where the 1x frame has them:
// shrunk back by averaging each 3 x 3 block, the screen is the software renderer's.
TEST_P(GpuDrawerMatches, AtThreeTimesTheScenePixelsTheScreenShrinksToTheSoftwareFrame) {
  Canvas big(3 * kW, 3 * kH);
  std::string why;
  if (!big.open(GetParam(), &why)) GTEST_SKIP() << "no renderer to draw on: " << why;
  const eng::PictureTable& table = game::pictureTable();
  const std::unique_ptr<sdl::GpuDrawer> fine =
      sdl::GpuDrawer::create(big.renderer(), table, NAY_ASSET_DIR, &why);
  ASSERT_TRUE(fine) << why;
  ASSERT_TRUE(fine->fit(3.0, &why)) << why;
  ASSERT_EQ(fine->density(), 3);
  fine->setBackground(table.find(assets::kBackgroundPicture));
  fine->setFont(table.find(assets::kFontPicture));
  const std::vector<Shot> shots = screens();
  const Shot& s = shots[1];
  fine->draw(s.list, SDL_Rect{0, 0, 3 * kW, 3 * kH}, kW);
  const std::vector<std::uint8_t> px = big.read();
  ASSERT_FALSE(px.empty());
  std::vector<std::uint8_t> shrunk(static_cast<std::size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      for (int k = 0; k < 4; ++k) {
        int sum = 0;
        for (int j = 0; j < 3; ++j) {
          for (int i = 0; i < 3; ++i) {
            sum += px[((static_cast<std::size_t>(3 * y + j) * 3 * kW) + 3 * x + i) * 4 + k];
          }
        }
        shrunk[(static_cast<std::size_t>(y) * kW + x) * 4 + k] =
            static_cast<std::uint8_t>((sum + 4) / 9);
      }
    }
  }
  render::Renderer r(bank_, table);
  r.setBackground(table.find(assets::kBackgroundPicture));
  r.setFont(table.find(assets::kFontPicture));
  render::Image fb;
  fb.width = kW;
  fb.height = kH;
  r.render(s.list, fb);
  const Difference d = compare(fb.rgba, shrunk);
  std::printf("%s at 3x, shrunk: mean %.3f, far %.4f%%\n", s.name.c_str(), d.mean, d.far * 100);
  EXPECT_LE(d.mean, kMeanTolerance);
  EXPECT_LE(d.far, kFarTolerance);
}

// Where a finer set is missing the drawer takes the next coarser one that is there, and says
// so once however often it is asked again.
TEST_P(GpuDrawerMatches, AMissingFinerSetFallsBackToOneThereAndSaysSoOnce) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("nay-gpu-sets-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::create_directory_symlink(fs::path(NAY_ASSET_DIR) / "pictures", dir / "pictures");
  std::string why;
  const std::unique_ptr<sdl::GpuDrawer> d =
      sdl::GpuDrawer::create(canvas_.renderer(), game::pictureTable(), dir.string(), &why);
  ASSERT_TRUE(d) << why;
  testing::internal::CaptureStderr();
  const bool first = d->fit(3.0, &why);
  const bool again = d->fit(2.5, &why);
  const std::string said = testing::internal::GetCapturedStderr();
  fs::remove_all(dir);
  EXPECT_TRUE(first) << why;
  EXPECT_TRUE(again) << why;
  EXPECT_EQ(d->density(), 1);
  EXPECT_NE(said.find("pictures@3x"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // Not even the 1x set: false, with the file named.
  const std::unique_ptr<sdl::GpuDrawer> none =
      sdl::GpuDrawer::create(canvas_.renderer(), game::pictureTable(), dir.string(), &why);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->fit(1.0, &why));
  EXPECT_NE(why.find("pictures/"), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Renderers, GpuDrawerMatches, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) {
                           return i.param ? "Accelerated" : "SoftwareRenderer";
                         });

}  // namespace
#endif
