// The running app: the game, its frame loop against the real clock, the window, the audio
// device and the house ads.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>

#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "engine/draw_list.h"
#include "engine/trace.h"
#include "export/take_keeper.h"
#include "platform/common/house_ads.h"
#include "platform/common/scene_view.h"
#include "platform/common/step_clock.h"
#include "platform/common/touch_slots.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/callback_mix.h"
#include "platform/sdl/counting_backend.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/latency_book.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/take_saver.h"
#include "platform/sdl/take_shelf.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_options.h"
#include "render/picture_bank.h"
#include "render/renderer.h"
#include "shell/game.h"

namespace sdl {

class App {
 public:
  // Everything loaded and opened; the app has not run a frame yet.
  App(const WindowOptions& options, Window& window, const audio::SampleBank& samples,
      const render::PictureBank& pictures, std::FILE* trace, std::FILE* audioClock);
  ~App();

  void run();
  std::string latencyReport() const { return latency_.report(); }

 private:
  void waitForEvents(double ms);
  void pollEvents();
  void handle(const SDL_Event& e);
  void window(const SDL_WindowEvent& w);
  void updateSuspension();
  void step();
  void takeMarks();
  // What keeping the take has to say: on standard error and in the window's notice.
  void say(const std::string& text);
  // Puts the frame on screen: the software frame, or the draw list through the GPU drawer.
  void show(bool software);
  InputView view() const;

  const WindowOptions& opt_;
  Window& window_;
  audio::Mixer mixer_;
  CountingBackend backend_;
  CallbackMix mix_;
  AudioOutput audio_;
  SdlPlatform platform_;
  common::HouseAds ads_;
  eng::Trace trace_;
  std::unique_ptr<game::Game> game_;
  common::SceneView view_;
  std::unique_ptr<GpuDrawer> gpu_;  // null: the software renderer paints the framebuffer
  common::TouchSlots latch_;
  InputRouter router_;
  LatencyBook latency_;
  TakeSaver takeSaver_;
  // The last take, kept in the user's data folder (none without a home folder).
  std::unique_ptr<FolderShelf> shelf_;
  take::Keeper keeper_;
  common::StepClock clock_;
  std::set<std::int64_t> dumps_;
  std::FILE* audioClock_;
  std::atomic<bool> cardShown_{false};
  std::int64_t frame_ = 0;
  bool quit_ = false;
  bool minimised_ = false, unfocused_ = false, background_ = false;
  bool suspended_ = false;
};

}  // namespace sdl
