/*
 * Runs the game in a window, tying SDL events, the step clock, drawing and sound together. run()
 * waits for the next step while handling events, then calls step() for each one due. Events reach
 * the game through router_ and latch_, which step() turns into one input frame before it draws and
 * presents the result. Minimising, losing focus or going to the background suspends the stepping,
 * and updateSuspension() restarts the clock on return.
 */
#include "platform/sdl/app.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "assets/catalog.h"
#include "platform/sdl/asset_dir.h"
#include "platform/sdl/gpu_choice.h"
#include "platform/sdl/probe_taps.h"

namespace sdl {
namespace {

constexpr int kSamplesPerFrame = AudioOutput::kRate / eng::kFramesPerSecond;  // 800
constexpr int kSuspendedWaitMs = 100;

double nowMs() {
  static const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  return static_cast<double>(SDL_GetPerformanceCounter()) / perMs;
}

// SDL stamps its events on this millisecond clock, so touch times can be compared with it. nowMs()
// counts from another origin; the two must not be mixed.
std::uint64_t ticksMs() {
  return SDL_GetTicks64();
}

}  // namespace

App::App(const WindowOptions& options, Window& window, const audio::SampleBank& samples,
         const render::PictureBank& pictures, std::FILE* trace, std::FILE* audioClock)
    : opt_(options),
      window_(window),
      mixer_(samples),
      backend_(mixer_),
      mix_(mixer_, backend_, ticksMs),
      audio_(mix_),
      platform_(window.handle()),
      ads_([this] { return platform_.millis(); }),
      trace_(trace),
      view_(pictures),
      router_(latch_, ads_),
      takeSaver_(samples),
      dumps_(options.dumps.begin(), options.dumps.end()),
      audioClock_(audioClock) {
  gpu_ = chooseGpuDrawer(window, opt_.draw, opt_.assets.empty() ? findAssetDir() : opt_.assets);
  game_ = std::make_unique<game::Game>(
      game::GameServices{&backend_, &ads_, &platform_, &trace_, options.seed});
  const std::string data =
      FolderShelf::dataFolder([](const char* name) { return std::getenv(name); });
  if (!data.empty()) {
    // Without a data folder shelf_ stays null, and the keeper is given that null pointer.
    shelf_ = std::make_unique<FolderShelf>(data, [this](const std::string& s) { say(s); });
  }
  keeper_ = take::Keeper(shelf_.get());
  // A fresh start skips only the restoring; the shelf is still handed to the keeper.
  if (shelf_ && !opt_.fresh) {
    if (const std::optional<take::Take> kept = shelf_->restore(std::time(nullptr)))
      keeper_.load(game_->engine(), *kept, take::From::Kept, nullptr);
  }
  audio_.open();
  // Written after open(), because the buffer size and whether there is a device are known only
  // then.
  if (audioClock_ != nullptr) {
    std::fprintf(audioClock_, "# rate %d buffer %d%s\n", AudioOutput::kRate, audio_.bufferFrames(),
                 audio_.isOpen() ? "" : " silent");
  }
}

App::~App() {
  audio_.close();
  if (audioClock_ != nullptr) {
    std::fprintf(audioClock_, "end %llu\n", static_cast<unsigned long long>(mix_.framesOut()));
  }
  trace_.flush();
}

// Built anew for each routed event, so a resized window or a newly attached touch device counts
// from the next event on.
InputView App::view() const {
  InputView v;
  v.points = window_.pointSize();
  v.scene = window_.pointBox();
  v.touchDevice = SDL_GetNumTouchDevices() > 0;
  return v;
}

void App::run() {
  std::unique_ptr<ProbeTaps> probe;
  if (opt_.probeTaps > 0) {
    probe = std::make_unique<ProbeTaps>(opt_.probeTaps, window_.pointSize(), window_.pointBox(),
                                        cardShown_, static_cast<unsigned>(opt_.seed));
  }
  clock_.restart(nowMs());
  while (!quit_ && (opt_.frames < 0 || frame_ < opt_.frames)) {
    // No step runs here: the loop wakes at least every 100 ms to present the last frame again and
    // retry the sound.
    if (suspended_) {
      waitForEvents(kSuspendedWaitMs);
      show(!gpu_);
      audio_.retry(ticksMs());
      continue;
    }
    const double wait = clock_.untilNext(nowMs());
    if (wait > 0) {
      waitForEvents(wait);
      continue;
    }
    pollEvents();
    // The events just polled may have quit or suspended the app, in which case the steps counted
    // as due are not run.
    for (int n = clock_.due(nowMs()); n > 0 && !quit_ && !suspended_; --n) {
      // A catch-up may reach past the limit: with 100 frames asked for and 98 done, four due steps
      // end after two.
      if (opt_.frames >= 0 && frame_ >= opt_.frames) break;
      step();
    }
    takeMarks();
    audio_.retry(ticksMs());
  }
  probe.reset();
  takeMarks();
}

void App::waitForEvents(double ms) {
  SDL_Event e;
  // Events are handled as they arrive, so their time stamps are true; the last fraction of a
  // millisecond is polled.
  if (ms >= 1.0) {
    // The cast rounds down so the wait does not overshoot the step: with 5.7 ms left it sleeps at
    // most 5, and run() then polls through the rest.
    if (SDL_WaitEventTimeout(&e, static_cast<int>(ms)) != 0) handle(e);
  }
  pollEvents();
}

void App::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) handle(e);
}

void App::handle(const SDL_Event& e) {
  // Cases that return keep their event from the router; those that break, F11 and Ctrl+S included,
  // pass it on.
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      background_ = true;
      updateSuspension();
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      updateSuspension();
      return;
    case SDL_WINDOWEVENT:
      window(e.window);
      return;
    case SDL_AUDIODEVICEREMOVED:
      if (e.adevice.iscapture == 0) audio_.deviceRemoved(e.adevice.which);
      return;
    case SDL_AUDIODEVICEADDED:
      if (e.adevice.iscapture == 0) audio_.deviceAdded();
      return;
    case SDL_KEYDOWN:
      // F11 is matched by its physical position, S by the letter the keyboard layout gives. Key
      // repeats are ignored, so holding a key acts once.
      if (e.key.keysym.scancode == SDL_SCANCODE_F11 && e.key.repeat == 0) {
        window_.toggleFullscreen();
      }
      if (e.key.keysym.sym == SDLK_s && (e.key.keysym.mod & KMOD_CTRL) != 0 && e.key.repeat == 0) {
        takeSaver_.save(game_->engine());
        clock_.restart(nowMs());  // the time spent writing is not caught up
      }
      break;
    default:
      break;
  }
  router_.handle(e, view());
}

void App::window(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    // A minimised window can come back maximised, so this clears the flag as well.
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      unfocused_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      unfocused_ = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // The last frame is presented again without a game step.
      show(!gpu_);
      return;
    default:
      return;
  }
  updateSuspension();
}

// In the background the sound fades out and the game holds still, so that a take, a loop
// or a held note carries on where it stopped when the app comes back.
void App::updateSuspension() {
  const bool suspend = minimised_ || unfocused_ || background_;
  // Minimising often brings a loss of focus too; the second event changes nothing here. Coming
  // back needs all three flags cleared.
  if (suspend == suspended_) return;
  suspended_ = suspend;
  audio_.setBackground(suspend);
  if (suspend) {
    // With no steps while suspended, these lifts stay queued and the game sees them in its first
    // frame after the return.
    latch_.releaseAll();  // the fingers that were down are gone when we come back
  } else {
    clock_.restart(nowMs());  // no catching up on the time away
  }
  if (audioClock_ != nullptr) {
    std::fprintf(audioClock_, "%s %lld\n", suspend ? "pause" : "resume",
                 static_cast<long long>(frame_));
  }
}

void App::step() {
  router_.sync();
  const common::LatchedFrame in = latch_.latch();
  // Read before the game's frame, so that the difference from the later count is the plays this
  // frame sent.
  const std::uint64_t playsBefore = backend_.playsSent();
  eng::FrameOptions fo;
  fo.draw = view_.drawList();
  fo.dump = dumps_.count(frame_) > 0;
  game_->frame(in.input, fo);
  keeper_.afterFrame(game_->engine());
  if (shelf_) shelf_->deliver();
  latency_.frame(in.firstDownMs, playsBefore, backend_.playsSent());
  // With no device the game thread keeps the mixer's time, so sounds end for the game.
  if (!audio_.isOpen()) mixer_.advance(kSamplesPerFrame);
  if (audioClock_ != nullptr) {
    std::fprintf(audioClock_, "%lld %llu\n", static_cast<long long>(frame_),
                 static_cast<unsigned long long>(mix_.framesOut()));
  }
  // The take notice is painted over the software frame, so a frame that shows it goes that way.
  const bool software = !gpu_ || takeSaver_.showing();
  if (software) {
    view_.paint();
    takeSaver_.paint(view_.framebuffer());
  }
  show(software);
  cardShown_.store(ads_.cardShown());
  // Counted up last, so the dump list and the audio clock lines above use the number of the frame
  // just run, starting at 0.
  ++frame_;
  trace_.flush();  // a window's trace is read as it runs (by the tests that drive the window)
}

// This only presents. The framebuffer holds whatever step() last painted, and with a GPU drawer
// that happens only while the take notice shows, so paint before asking for the software way.
void App::show(bool software) {
  if (gpu_ && !software) {
    window_.present(*view_.drawList(), *gpu_, ads_);
  } else {
    window_.present(view_.framebuffer(), ads_);
  }
}

void App::say(const std::string& text) {
  std::fprintf(stderr, "nay: %s\n", text.c_str());
  takeSaver_.tell(text);
}

// Empties the queue of marks; run() calls this after each round of steps and once more at the end
// for those still left.
void App::takeMarks() {
  MixMark m;
  while (mix_.takeMark(m)) latency_.mark(m);
}

}  // namespace sdl
