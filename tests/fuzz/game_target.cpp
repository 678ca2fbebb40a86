// The game under a touch storm: every frame checked against the invariants.
#include "fuzz/invariants.h"
#include "fuzz/sound_checks.h"
#include "fuzz/storm_run.h"
#include "fuzz/targets.h"
#include "fuzz/touch_storm.h"

namespace fuzzing {
namespace {

// After the bytes: every finger up, and two seconds for what is under way to settle.
constexpr int kSettleFrames = 120;

std::uint64_t gFramesPlayed = 0;

}  // namespace

std::string fuzzReport() {
  if (gFramesPlayed == 0) return "";
  return "played " + std::to_string(gFramesPlayed) + " game frames";
}

std::string playStorm(const std::uint8_t* data, std::size_t size, const FrameObserver& observe) {
  ByteSource in(data, size);
  GameRig rig(in.byte());
  TouchStorm storm;
  InvariantChecker checker;
  int frames = 0;
  const auto run = [&](int n, int limit) -> std::string {
    for (; n > 0 && frames < limit; --n, ++frames) {
      rig.frame(storm.input());
      storm.frameDone();
      ++gFramesPlayed;
      if (std::string broken = checker.afterFrame(rig.engine()); !broken.empty()) return broken;
      if (std::string broken = checkSounds(rig); !broken.empty())
        return "frame " + std::to_string(rig.frameNumber() - 1) + ": " + broken;
      if (observe) observe(rig);
    }
    return "";
  };
  while (!in.empty() && frames < kGameFrames) {
    if (std::string broken = run(storm.step(in, rig), kGameFrames); !broken.empty()) return broken;
  }
  storm.liftAll();
  return run(kSettleFrames, frames + kSettleFrames);
}

std::string fuzzGame(const std::uint8_t* data, std::size_t size) {
  return playStorm(data, size, nullptr);
}

}  // namespace fuzzing
