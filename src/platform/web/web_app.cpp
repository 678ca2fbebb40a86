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
  eng::AudioBackend* const audio =
      inWorklet_ ? static_cast<eng::AudioBackend*>(&worklet_) : &mixer_;
  game_ = std::make_unique<game::Game>(
      game::GameServices{audio, &ads_, &platform_, &trace_, options.seed});
}

void WebApp::frame(double nowMs, bool slow) {
  if (!started_) {
    clock_.restart(nowMs);
    started_ = true;
  }
  followLayer();
  const int steps = held_ ? 0 : clock_.due(nowMs);
  if (!soundsReady_ && host::soundsReady()) {
    soundsReady_ = true;
    // The time the fallback's mixer waited for its bank goes by at once, after what it was
    // sent meanwhile (the title's tune is where it would be).
    if (!inWorklet_) mixer_.advance(heldFrames_);
    heldFrames_ = 0;
  }
  if (inWorklet_) {
    // Until the worklet has every sound, the game's time is kept for it as it is while the
    // device does not play.
    audioRunning_ = soundsReady_ && host::audioRunning();
    worklet_.collect();
  }
  for (int i = 0; i < steps; ++i) step();
  if (inWorklet_) {
    worklet_.post(soundsReady_, audioRunning_);
  } else {
    feedAudio();
  }
  // A touch held back for the sounds is said on the page, so that Play is not thought dead.
  const bool waiting = !soundsReady_ && touches_.waiting();
  if (waiting != saidWaiting_) host::sayWaitingForSounds(waiting);
  saidWaiting_ = waiting;
  // Slow painting waits until most of its interval has gone by (turns come 16.7 ms apart).
  const bool paintDue = !slow || captureNext_ || nowMs - paintedMs_ >= 750.0 / kSlowPaints;
  const bool painted = steps > 0 && paintDue && present();
  if (painted) paintedMs_ = nowMs;
  host::frameDone(steps, painted);
}

void WebApp::step() {
  // The card covers the scene: the fingers that were on it are lifted where they are.
  const bool card = ads_.cardShown();
  if (card && !cardWasShown_) touches_.releaseAll();
  cardWasShown_ = card;

  // Until every sound is where the mixer is, touches and keys wait (in order, none lost):
  // Play and the pads never answer with silence. The game steps on meanwhile.
  const eng::InputFrame input = soundsReady_ ? touches_.latch().input : touches_.unchanged();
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
    } else if (soundsReady_) {
      mixer_.advance(kSamplesPerFrame);
    } else {
      heldFrames_ += kSamplesPerFrame;
    }
  }
  if (ads_.cardShown() != card) adsDirty_ = true;
  ++frame_;
}

void WebApp::feedAudio() {
  const double played = soundsReady_ ? host::audioPlayed() : -1;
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

bool WebApp::present() {
  bool force = captureNext_;
  if (gl_ && gl_->restorePending()) {
    std::string why;
    if (!gl_->restore(pictures_, &why)) {
      // The game plays on; the page says what happened rather than a blank canvas.
      host::fail("Nay lost its drawing and could not get it back (" + why + "): reload the page");
    }
    force = true;
  }
  bool painted = false;
  if (gl_) {
    painted = drawWithGl(force);
  } else {
    // Only what changed is painted and put on the canvas; a frame like the last, not at all.
    const render::Image& fb = view_.framebuffer();
    if (force) view_.paint();
    const std::vector<render::PixelRect>& rects = force ? wholeScene_ : view_.paintChanges();
    if (!rects.empty()) host::present(fb.rgba.data(), fb.width, fb.height, rects);
    if (captureNext_) host::captured(nullptr, 0, 0, fb.rgba.data(), fb.width, fb.height);
    painted = !rects.empty();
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
  return painted;
}

// The canvas's backing store follows its CSS box at the device's pixels, so that the scene is
// drawn at device resolution inside its letterbox. A frame whose list paints what the canvas
// shows already, at the same size, is not drawn again (the canvas keeps what it shows).
bool WebApp::drawWithGl(bool force) {
  const host::ElementRect r = host::canvasRect();
  const double dpr = host::devicePixelRatio();
  const int w = std::max(1, static_cast<int>(std::lround(r.width * dpr)));
  const int h = std::max(1, static_cast<int>(std::lround(r.height * dpr)));
  if (w != canvasW_ || h != canvasH_) {
    emscripten_set_canvas_element_size("#canvas", w, h);
    canvasW_ = w;
    canvasH_ = h;
    force = true;
  }
  if (!force && glShown_ && render::sameDrawing(glDrawn_, *view_.drawList())) return false;
  const common::Letterbox box = common::Letterbox::fit(
      assets::kSceneWidth, assets::kSceneHeight, static_cast<double>(w), static_cast<double>(h));
  gl_->draw(*view_.drawList(), w, h, box, assets::kSceneWidth);
  // A lost context draws nothing: the list is drawn again once it is back.
  glShown_ = !gl_->lost();
  glDrawn_ = *view_.drawList();
  if (captureNext_) {
    render::Image drawn;
    view_.paint();
    const render::Image& fb = view_.framebuffer();
    if (gl_->readScene(box, &drawn)) {
      host::captured(drawn.rgba.data(), drawn.width, drawn.height, fb.rgba.data(), fb.width,
                     fb.height);
    }
  }
  return glShown_;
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
