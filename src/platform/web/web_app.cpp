#include "platform/web/web_app.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "assets/catalog.h"
#include "platform/web/host.h"
#include "platform/web/phone_page.h"
#include "platform/web/take_api.h"

namespace web {
namespace {

constexpr int kRate = 48000;
constexpr int kSamplesPerFrame = kRate / eng::kFramesPerSecond;  // 800
// The audio callback's ring holds this many frames (site/nay_ring.js makes it the same).
constexpr int kRingFrames = 16384;
// The most the mixer runs in one animation frame: a full lead after a stall.
constexpr int kMostPerFrame = 8192;

}  // namespace

WebApp::WebApp(const WebOptions& options, const audio::SampleBank& samples,
               const render::PictureBank& pictures, const std::string& assetDir)
    : dumps_(options.dumps.begin(), options.dumps.end()),
      inWorklet_(host::audioInWorklet()),
      mixer_(samples),
      ads_([this] { return platform_.millis(); }),
      trace_(options.trace ? eng::Trace::memory() : eng::Trace()),
      pictures_(pictures),
      view_(pictures),
      mixBuffer_(static_cast<std::size_t>(kMostPerFrame) * 2) {
  if (const render::BankPicture* bg =
          pictures.find(game::pictureTable().find(assets::kBackgroundPicture))) {
    phone::setBackdrop(backdropOf(bg->frame(0), bg->frameWidth, bg->frameHeight, bg->rowBytes()));
  }
  std::string why;
  if (host::glChosen(&why)) {
    const std::string chosen = why;
    gl_ = GlDrawer::create("#canvas", game::pictureTable(), &why);
    if (gl_ && !gl_->load(assetDir, host::pictureDensity(), &why)) gl_.reset();
    if (gl_) why = chosen;
  }
  if (gl_) {
    gl_->setBackground(game::pictureTable().find(assets::kBackgroundPicture));
    gl_->setFont(game::pictureTable().find(assets::kFontPicture));
    host::sayRenderer("webgl", why + "; pictures at " + std::to_string(gl_->density()) + "x");
  } else {
    host::sayRenderer("software", why);
  }
  if (host::touchDevice()) touches_.setTouchDevice();
  if (inWorklet_) host::audioShareSamples(samples);
  eng::AudioBackend* const audio =
      inWorklet_ ? static_cast<eng::AudioBackend*>(&worklet_) : &mixer_;
  game_ = std::make_unique<game::Game>(
      game::GameServices{audio, &ads_, &platform_, &trace_, options.seed});
}

void WebApp::animationFrame(double nowMs) {
  if (!started_) {
    clock_.restart(nowMs);
    started_ = true;
  }
  followLayer();
  const int steps = held_ ? 0 : clock_.due(nowMs);
  if (inWorklet_) {
    audioRunning_ = host::audioRunning();
    worklet_.collect();
  }
  for (int i = 0; i < steps; ++i) step();
  if (inWorklet_) {
    worklet_.post();
  } else {
    feedAudio();
  }
  if (steps > 0) present();
}

void WebApp::step() {
  // The card covers the scene: the fingers that were on it are lifted where they are.
  const bool card = ads_.cardShown();
  if (card && !cardWasShown_) touches_.releaseAll();
  cardWasShown_ = card;

  const eng::InputFrame input = touches_.latch().input;
  eng::FrameOptions fo;
  fo.draw = view_.drawList();
  fo.dump = dumpNext_ || dumps_.count(frame_) > 0;
  dumpNext_ = false;
  game_->frame(input, fo);
  takes::afterStep();
  // Until the page may play sound the game's time keeps the mixer going, so that sounds
  // end for the game as they would be heard.
  if (!audioRunning_) {
    if (inWorklet_) {
      worklet_.advance(kSamplesPerFrame);
    } else {
      mixer_.advance(kSamplesPerFrame);
    }
  }
  if (ads_.cardShown() != card) adsDirty_ = true;
  ++frame_;
}

void WebApp::feedAudio() {
  const double played = host::audioPlayed();
  if (played < 0) {
    audioRunning_ = false;
    return;
  }
  const auto clock = static_cast<std::int64_t>(played);
  if (!audioRunning_) {
    audioRunning_ = true;
    feed_ = AudioFeed(host::audioLead(), kRingFrames);
    feed_.restart(clock);
  }
  int frames = std::min(feed_.due(clock), kMostPerFrame);
  float* out = mixBuffer_.data();
  int done = 0;
  while (done < frames) {
    const int n = std::min(AudioFeed::kBlock, frames - done);
    mixer_.render(out + static_cast<std::ptrdiff_t>(done) * 2, n);
    done += n;
  }
  if (frames > 0) host::audioPush(out, frames);
}

void WebApp::present() {
  if (gl_ && gl_->restorePending()) {
    std::string why;
    if (!gl_->restore(pictures_, &why)) {
      // The game plays on; the page says what happened rather than a blank canvas.
      host::fail("Nay lost its drawing and could not get it back (" + why + "): reload the page");
    }
  }
  if (gl_) {
    drawWithGl();
  } else {
    view_.paint();
    const render::Image& fb = view_.framebuffer();
    host::present(fb.rgba.data(), fb.width, fb.height);
    if (captureNext_) host::captured(nullptr, 0, 0, fb.rgba.data(), fb.width, fb.height);
  }
  captureNext_ = false;
  // The page's ad elements are touched only when the card or the banner changed.
  const common::BannerRect& b = ads_.banner();
  const common::BannerRect& was = shownBanner_;
  const bool bannerChanged =
      b.shown != was.shown || b.x != was.x || b.y != was.y || b.w != was.w || b.h != was.h;
  if (adsDirty_ || bannerChanged) {
    host::showAds(ads_.cardShown(), b);
    shownBanner_ = b;
    adsDirty_ = false;
  }
}

// The canvas's backing store follows its CSS box at the device's pixels, so that the scene is
// drawn at device resolution inside its letterbox.
void WebApp::drawWithGl() {
  const host::ElementRect r = host::canvasRect();
  const double dpr = host::devicePixelRatio();
  const int w = std::max(1, static_cast<int>(std::lround(r.width * dpr)));
  const int h = std::max(1, static_cast<int>(std::lround(r.height * dpr)));
  if (w != canvasW_ || h != canvasH_) {
    emscripten_set_canvas_element_size("#canvas", w, h);
    canvasW_ = w;
    canvasH_ = h;
  }
  const common::Letterbox box = common::Letterbox::fit(
      assets::kSceneWidth, assets::kSceneHeight, static_cast<double>(w), static_cast<double>(h));
  gl_->draw(*view_.drawList(), w, h, box, assets::kSceneWidth);
  if (captureNext_) {
    render::Image drawn;
    view_.paint();
    const render::Image& fb = view_.framebuffer();
    if (gl_->readScene(box, &drawn)) {
      host::captured(drawn.rgba.data(), drawn.width, drawn.height, fb.rgba.data(), fb.width,
                     fb.height);
    }
  }
  host::framed();
}

// A turn or a resize of the page: the banner goes with the layer, as the game placed it.
// Measured before the steps, so that a step that places the banner sees the same layer.
void WebApp::followLayer() {
  const common::LayerSize now = phone::interfaceLayer();
  if (now == layer_) return;
  ads_.keepBannerPlaced(layer_, now);
  layer_ = now;
}

bool WebApp::titleUp() const {
  return game_->engine().scene().exists(assets::id(assets::Obj::O_play));
}

void WebApp::closeCard() {
  ads_.closeCard();
  adsDirty_ = true;
  host::showAds(false, ads_.banner());
}

void WebApp::holdSteps(bool held) {
  if (held_ && !held) started_ = false;  // the time held is not caught up
  held_ = held;
}

void WebApp::setHidden(bool hidden) {
  if (hidden) {
    touches_.releaseAll();  // the fingers that were down are gone when the page comes back
  } else {
    started_ = false;  // no catching up on the time away
  }
}

}  // namespace web
