#include "export/take_render.h"

#include <vector>

#include "audio/mixer.h"
#include "recorder/dot_kinds.h"
#include "recorder/strip.h"
#include "shell/actor.h"
#include "shell/game.h"

namespace take {
namespace {

// Nothing but the take's dots and the reading stick: every other part of the scene that the
// dispatch reaches (pads, buttons, clock) only shows what is heard, and a step aimed at an
// instance that does not exist does nothing.
eng::SceneSpec passScene() {
  eng::SceneSpec spec;
  spec.name = "take";
  spec.width = assets::kSceneWidth;
  spec.height = assets::kSceneHeight;
  return spec;
}

// The pass's sound calls on their way to the mixer: each sound played is asked for first.
class AskingAudio final : public eng::AudioBackend {
 public:
  AskingAudio(audio::Mixer& mixer, const SoundNeeded& needed) : mixer_(mixer), needed_(needed) {}
  void send(const eng::AudioCommand& cmd) override {
    if (cmd.kind == eng::AudioCommand::Kind::Play && needed_ && !needed_(cmd.sound)) failed_ = true;
    mixer_.send(cmd);
  }
  bool receive(eng::EndNotice& notice) override { return mixer_.receive(notice); }
  bool failed() const { return failed_; }

 private:
  audio::Mixer& mixer_;
  const SoundNeeded& needed_;
  bool failed_ = false;
};

}  // namespace

bool renderTake(const Take& take, const audio::SampleBank& bank, const PcmSink& sink,
                const SoundNeeded& needed) {
  audio::Mixer mixer(bank);
  AskingAudio asking(mixer, needed);
  eng::Services services;
  services.audio = &asking;
  services.soundNames = game::soundNameList();
  game::Context context;
  eng::Engine engine(game::typeRegistry(), game::pictureTable(), passScene(), services);
  engine.setUser(&context);
  engine.setGlobals(&context.globals);
  // The pass starts as the play button starts one: the dots lie on the strip and the reading
  // stick is made at the strip's start before the first frame's motion and overlaps.
  engine.setCreationStep([&engine, &take] {
    eng::Scene& scene = engine.scene();
    for (const TakeDot& d : take.dots) {
      scene.create(assets::id(game::dotKind(d.kind)), game::kStripX + static_cast<double>(d.frame),
                   game::kStripY);
    }
    scene.create(assets::id(game::dotKind(game::kEndDotIndex)),
                 game::kStripX + static_cast<double>(take.endFrame), game::kStripY);
    scene.create(assets::id(assets::Obj::O_reading_stick), game::kStripX, game::kStripY);
  });

  std::vector<std::int16_t> pcm(static_cast<std::size_t>(kSamplesPerFrame) * 2);
  const eng::InputFrame idle{};
  for (std::int64_t f = 0; f <= take.endFrame; ++f) {
    engine.frame(idle);
    if (asking.failed()) return false;
    mixer.renderInt16(pcm.data(), kSamplesPerFrame);
    if (!sink(pcm.data(), kSamplesPerFrame)) return false;
  }
  return true;
}

}  // namespace take
