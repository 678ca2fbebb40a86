// The engine: one scene, its services and the frame loop.
//
// One frame, in this order: the input is latched; (at a start of the scene: the placed
// instances, game start, the scene's creation step, scene start); frame timers; key releases
// and the single-pointer press; per-frame updates; motion; overlap handlers; drawing. A
// restart asked for in a frame takes effect at its end, and stops every sound then, those
// started after the ask included (the trace's restart event stands for that stop).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/draw_list.h"
#include "engine/effects.h"
#include "engine/input.h"
#include "engine/object_type.h"
#include "engine/picture_info.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/trace.h"

namespace eng {

class VarSink;

struct Placement {
  TypeId type;
  double x, y, xscale, yscale;
};

struct SceneSpec {
  std::string name;
  int width = 0, height = 0;
  PictureId background = kNoPicture;
  std::vector<Placement> placed;
  std::function<void()> creationStep;  // the scene's own step, after game start
};

// Globals that live outside the scene; the engine only lists them in dumps.
class Globals {
 public:
  virtual ~Globals() = default;
  virtual void describe(VarSink& vars) const = 0;
};

struct Services {
  AudioBackend* audio = nullptr;
  std::vector<std::string> soundNames;
  AdExtension* ads = nullptr;
  Platform* platform = nullptr;
  Trace* trace = nullptr;  // null: no trace
  std::uint64_t seed = 1;
};

struct FrameOptions {
  DrawList* draw = nullptr;  // paint the frame into this list
  bool dump = false;         // after the frame: every instance and the globals into the trace
};

class Engine {
 public:
  Engine(const TypeRegistry& types, const PictureTable& pictures, SceneSpec spec,
         Services services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void frame(const InputFrame& input, const FrameOptions& options = {});

  Scene& scene() { return *scene_; }
  Audio& audio() { return audio_; }
  Ads& ads() { return ads_; }
  Platform& platform() { return *platform_; }
  Random& random() { return random_; }
  Effects& effects() { return effects_; }
  Trace& trace() { return *trace_; }
  const InputFrame& input() const { return input_; }
  const PictureTable& pictures() const { return pictures_; }
  const TypeRegistry& types() const { return types_; }
  const SceneSpec& spec() const { return spec_; }
  std::int64_t frameNumber() const { return frame_; }
  double seconds() const;  // the platform's millisecond clock x 0.001
  void openUrl(const std::string& url);
  void restart() { restartPending_ = true; }
  void setCreationStep(std::function<void()> step) { spec_.creationStep = std::move(step); }

  void setGlobals(const Globals* globals) { globals_ = globals; }
  // The game's own context, for its handlers.
  void setUser(void* user) { user_ = user; }
  void* user() const { return user_; }

  // Touch helpers: touch point `tp` (0-9; anything else is never held) over an instance.
  bool heldOver(int tp, const Instance& inst) const;
  bool wentDownOver(int tp, const Instance& inst) const;
  bool cameUpOver(int tp, const Instance& inst) const;

 private:
  void startScene();
  void dump();

  const TypeRegistry& types_;
  const PictureTable& pictures_;
  SceneSpec spec_;
  Trace ownTrace_;
  Trace* trace_;
  std::unique_ptr<Platform> nullPlatform_;
  Platform* platform_;
  Audio audio_;
  Ads ads_;
  Random random_;
  Effects effects_;
  std::unique_ptr<Scene> scene_;
  InputFrame input_;
  DrawList scratch_;
  const Globals* globals_ = nullptr;
  void* user_ = nullptr;
  std::int64_t frame_ = 0;
  bool firstStart_ = true;
  bool startPending_ = true;
  bool restartPending_ = false;
  AdExtension* adExt_ = nullptr;
};

}  // namespace eng
