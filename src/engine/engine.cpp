#include "engine/engine.h"

#include "engine/canvas.h"
#include "engine/var_sink.h"

namespace eng {
namespace {

// Stands in where the embedder gives no platform: time from the frame count, offline.
class FramePlatform final : public Platform {
 public:
  void beginFrame(std::int64_t frame) override { frame_ = frame; }
  // Frame 90 gives 1500 ms. The clock stands still within a frame and repeats exactly from run to
  // run.
  double millis() const override { return static_cast<double>(frame_) * 1000.0 / 60.0; }
  bool networkConnected() const override { return false; }
  void openUrl(const std::string&) override {}
  double interfaceWidth() const override { return 0; }
  double displayHeight() const override { return 0; }

 private:
  std::int64_t frame_ = 0;
};

}  // namespace

// Members are initialised in the order the header declares them, not the order written here.
// trace_ has to stay declared above audio_, ads_, effects_ and scene_, which are all built from
// *trace_. The types and pictures are held by reference and must outlive the engine.
Engine::Engine(const TypeRegistry& types, const PictureTable& pictures, SceneSpec spec,
               Services services)
    : types_(types),
      pictures_(pictures),
      spec_(std::move(spec)),
      trace_(services.trace != nullptr ? services.trace : &ownTrace_),
      nullPlatform_(services.platform == nullptr ? std::make_unique<FramePlatform>() : nullptr),
      platform_(services.platform != nullptr ? services.platform : nullPlatform_.get()),
      audio_(services.audio, std::move(services.soundNames), *trace_),
      ads_(services.ads, *trace_),
      random_(services.seed),
      effects_(*trace_),
      scene_(std::make_unique<Scene>(*this, types, pictures, *trace_)),
      adExt_(services.ads) {}

Engine::~Engine() = default;

double Engine::seconds() const {
  return platform_->millis() * 0.001;
}

void Engine::openUrl(const std::string& url) {
  trace_->event("url").str("url", url);
  platform_->openUrl(url);
}

// The range test guards the array index. The box is taken where the instance is at the time of the
// call, so the answer can change once motion has run.
bool Engine::heldOver(int tp, const Instance& inst) const {
  if (tp < 0 || tp >= kTouchPoints) return false;
  const TouchPoint& p = input_.touch[static_cast<size_t>(tp)];
  return p.held && inst.bbox().contains(p.x, p.y);
}

bool Engine::wentDownOver(int tp, const Instance& inst) const {
  if (tp < 0 || tp >= kTouchPoints) return false;
  const TouchPoint& p = input_.touch[static_cast<size_t>(tp)];
  return p.down && inst.bbox().contains(p.x, p.y);
}

bool Engine::cameUpOver(int tp, const Instance& inst) const {
  if (tp < 0 || tp >= kTouchPoints) return false;
  const TouchPoint& p = input_.touch[static_cast<size_t>(tp)];
  return p.up && inst.bbox().contains(p.x, p.y);
}

void Engine::startScene() {
  startPending_ = false;
  trace_->event("scene").str("name", spec_.name).num("w", spec_.width).num("h", spec_.height);
  // create() runs onCreate() at once, so a placed instance's handler can't yet find those placed
  // after it.
  for (const Placement& p : spec_.placed) scene_->create(p.type, p.x, p.y, p.xscale, p.yscale);
  // Cleared for good: a restart repeats the creation step and scene start, but not game start.
  if (firstStart_) {
    firstStart_ = false;
    scene_->broadcastGameStart();
  }
  if (spec_.creationStep) spec_.creationStep();
  scene_->broadcastSceneStart();
}

void Engine::frame(const InputFrame& input, const FrameOptions& options) {
  trace_->setFrame(frame_);
  platform_->beginFrame(frame_);
  if (adExt_ != nullptr) adExt_->beginFrame(frame_);
  input_ = input;
  audio_.collectEnds();
  if (startPending_) startScene();

  scene_->runTimers(frame_);
  scene_->runKeys(input_);
  scene_->runPointerPress(input_);
  scene_->runStep();
  scene_->runMotion();
  scene_->runOverlaps();

  // With neither a list nor a dump asked for, no onDraw() runs, so game state must not depend on
  // it. A dump alone still draws, into scratch_.
  if (options.draw != nullptr || options.dump) {
    DrawList& list = options.draw != nullptr ? *options.draw : scratch_;
    list.clear();
    Canvas canvas(list, options.dump ? trace_ : nullptr);
    if (spec_.background != kNoPicture) canvas.picture(spec_.background, 0, 0, 0, 1, 1, 0, 1);
    scene_->draw(canvas);
    effects_.draw(canvas);
  }
  if (options.dump) dump();

  effects_.advance();
  scene_->advanceAnimation();
  scene_->reclaim();
  // Done after all the phases because it deletes every instance, and restart() may be called from
  // a handler of one of them. clear() only marks them dead; reclaim() frees them.
  if (restartPending_) {
    restartPending_ = false;
    trace_->event("restart");
    audio_.silence();  // a sound that a control or a dot started after the ask stops too
    scene_->clear();
    scene_->reclaim();
    effects_.clear();
    // The scene stays empty until the next frame() call.
    startPending_ = true;
  }
  // Raised last, so that all handlers of a frame count from one number, and not reset by a
  // restart.
  ++frame_;
}

void Engine::dump() {
  if (!trace_->on()) return;
  VarSink vars;
  scene_->eachLive([&](const Instance& i) {
    const Box b = i.bbox();
    const std::string box = [&] {
      std::string s = "[";
      appendJsonNumber(s, b.l);
      s += ",";
      appendJsonNumber(s, b.t);
      s += ",";
      appendJsonNumber(s, b.r);
      s += ",";
      appendJsonNumber(s, b.b);
      return s + "]";
    }();
    // One sink serves all instances in turn; without this, a dump would carry over the fields of
    // the one before.
    vars.clear();
    i.describe(vars);
    trace_->event("inst")
        .str("obj", types_.at(i.type()).name)
        .num("x", i.x)
        .num("y", i.y)
        .raw("bbox", box)
        .str("sprite", i.picture == kNoPicture ? std::string() : pictures_.get(i.picture).name)
        .num("frame", i.frame)
        .boolean("visible", i.visible)
        .num("xscale", i.xscale)
        .num("yscale", i.yscale)
        .num("angle", i.angle)
        .num("alpha", i.alpha)
        .num("hspeed", i.hspeed)
        .num("vspeed", i.vspeed)
        .raw("vars", vars.json());
  });
  vars.clear();
  if (globals_ != nullptr) globals_->describe(vars);
  trace_->event("globals").raw("vars", vars.json());
}

}  // namespace eng
