// The two sticks and the dots they leave and read.
#include "engine/var_sink.h"
#include "recorder/dispatch.h"
#include "recorder/dot_kinds.h"
#include "recorder/pad_voices.h"
#include "recorder/recording_dot.h"
#include "recorder/strip.h"
#include "shell/bind.h"

namespace game {
namespace {

// Carried along the strip by the engine's motion; nothing else moves it.
class WritingStick final : public Actor {
  void onCreate() override { setMotion(kStickDirection, kStickSpeed); }
};

// A pass starts clean: live pad notes stop at once, without a fade. Shouts and vocal loops
// play on.
class ReadingStick final : public Actor {
  void onCreate() override {
    silencePadsAtFullGain(E());
    setMotion(kStickDirection, kStickSpeed);
  }
  void onOverlap(eng::Instance& dot) override { replayDot(E(), *this, dot); }
};

}  // namespace

void RecordingDot::onCreate() {
  if (flagged_) readable = 1;
}

void RecordingDot::describe(eng::VarSink& vars) const {
  if (flagged_) vars.var("readable", readable);
}

void bindStrip(eng::TypeRegistry& types) {
  bind<WritingStick>(types, Obj::O_writing_stick);
  bind<ReadingStick>(types, Obj::O_reading_stick);
  std::vector<eng::TypeId>& targets = types.at(assets::id(Obj::O_reading_stick)).overlaps;
  targets.clear();
  for (int k = 0; k < kDotKinds; ++k) {
    bind<RecordingDot>(types, dotKind(k), k != kEndDotIndex);
    targets.push_back(assets::id(dotKind(k)));
  }
}

}  // namespace game
