// The running page: the game and its 60 Hz step against the animation-frame clock, the
// renderer and the canvas, the sound commands posted to the audio worklet's mixer (or, for
// the ScriptProcessor fallback, the mixer feeding it from here), the house ads and the trace.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/catalog.h"
#include "audio/mixer.h"
#include "engine/draw_list.h"
#include "engine/trace.h"
#include "platform/common/house_ads.h"
#include "platform/common/scene_view.h"
#include "platform/common/step_clock.h"
#include "platform/common/touch_slots.h"
#include "platform/web/core/audio_feed.h"
#include "platform/web/core/web_options.h"
#include "platform/web/gl_drawer.h"
#include "platform/web/web_platform.h"
#include "platform/web/worklet_audio.h"
#include "render/image.h"
#include "render/picture_bank.h"
#include "render/renderer.h"
#include "shell/game.h"

namespace web {

class WebApp {
 public:
  // The pictures loaded; the app has not run a frame yet. The banks must outlive the app.
  // The scene is drawn with WebGL where the page has it, its pictures read from `assetDir`
  // (which must still hold them), else with the software renderer from `pictures`. A lost
  // WebGL context, once given back, is filled again from `pictures`. `samples` is the bank
  // of the ScriptProcessor fallback's mixer, which the page fills as the sounds come (with the
  // worklet, the worklet holds the bank and this one stays empty). Until the page says every
  // sound is where the mixer is, the game runs but touches wait.
  WebApp(const WebOptions& options, const audio::SampleBank& samples,
         const render::PictureBank& pictures, const std::string& assetDir);

  // One turn of the frame loop at `nowMs` (the page's clock; an animation frame, or the
  // loop's timer while nothing is touched): the steps that are due, their sound commands
  // posted to the worklet (or the sound mixed ahead of the fallback's device), and the picture
  // where a step changed it. The game steps every frame; drawing rests while nothing on
  // screen moves. With `slow` the picture is painted at most kSlowPaints times a second (a
  // turn that does not paint leaves what changed to the next one that does), unless a capture
  // is asked for.
  void frame(double nowMs, bool slow = false);
  static constexpr int kSlowPaints = 30;
  // A finger or the mouse button is down, or a touch waits to be handed to the game: the
  // frame loop keeps to animation frames.
  bool playing() const { return touches_.inUse(); }

  common::TouchSlots& touches() { return touches_; }
  bool cardShown() const { return ads_.cardShown(); }
  void closeCard();
  // The page went to the background (true) or came back.
  void setHidden(bool hidden);
  // While held, no step runs (the sound goes on): a test lands several fingers, which the
  // browser hands over one event each, and lets them all fall into the next step.
  void holdSteps(bool held);
  // The title screen is up (the page holds no screen wake lock there).
  bool titleUp() const;
  // Dumps every instance and the globals into the trace after the next step.
  void dumpNextStep() { dumpNext_ = true; }
  // The trace lines recorded since the last call (JSON Lines).
  std::string takeTrace() { return trace_.take(); }
  eng::Engine& engine() { return game_->engine(); }
  // After the next frame is drawn, the scene as drawn and as the software renderer paints the
  // same list go to the page (host::captured), for a test that compares them.
  void captureNextFrame() { captureNext_ = true; }

 private:
  void step();
  void feedAudio();
  // Puts the frame on the canvas where it changed; whether anything was drawn.
  bool present();
  bool drawWithGl(bool force);
  void followLayer();

  std::set<std::int64_t> dumps_;
  const bool inWorklet_;  // the mixer is the worklet's; mixer_ is then unused
  audio::Mixer mixer_;    // the ScriptProcessor fallback's, on this thread
  WorkletAudio worklet_;
  WebPlatform platform_;
  common::HouseAds ads_;
  eng::Trace trace_;
  std::unique_ptr<game::Game> game_;
  const render::PictureBank& pictures_;  // also what WebGL takes up again after a lost context
  common::SceneView view_;
  std::unique_ptr<GlDrawer> gl_;  // null: the software renderer draws
  eng::DrawList glDrawn_;         // the list WebGL last drew
  bool glShown_ = false;          // and the canvas shows it
  const std::vector<render::PixelRect> wholeScene_{
      render::PixelRect{0, 0, assets::kSceneWidth, assets::kSceneHeight}};
  int canvasW_ = 0, canvasH_ = 0;  // the canvas's backing store as last set
  common::TouchSlots touches_;
  // Frames (and the loop's timer) come a little early or late: 2 ms of slack keeps a step in
  // its frame.
  common::StepClock clock_{2.0};
  AudioFeed feed_{0, 0};
  std::vector<float> mixBuffer_;
  common::BannerRect shownBanner_;  // as the page last drew it
  common::LayerSize layer_;         // the interface layer as last measured
  bool audioRunning_ = false;
  bool soundsReady_ = false;  // every sound is in the bank, where the mixer is
  bool saidWaiting_ = false;  // the page says a touch waits for the sounds
  int heldFrames_ = 0;        // the fallback's time that went by before its bank was complete
  bool cardWasShown_ = false;
  bool adsDirty_ = true;
  bool started_ = false;
  bool dumpNext_ = false;
  bool captureNext_ = false;
  bool held_ = false;
  double paintedMs_ = -1e9;  // when a frame was last painted
  std::int64_t frame_ = 0;
};

}  // namespace web
