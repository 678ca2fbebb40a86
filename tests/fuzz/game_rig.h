// The whole game as the headless runner builds it, without assets: the real mixer over short
// silent samples (so notes end after their sample's length, as they do in the app), the
// headless platform with its scripted network, and ads that can change their mind. No trace:
// fuzzing and soaking run millions of frames.
#pragma once

#include <cstdint>

#include "audio/mixer.h"
#include "fuzz/fickle_ads.h"
#include "platform/headless/headless_platform.h"
#include "shell/game.h"

namespace fuzzing {

class GameRig {
 public:
  static constexpr int kSamplesPerFrame = 800;  // 48 kHz at 60 frames per second

  explicit GameRig(std::uint64_t seed, eng::Trace* trace = nullptr);

  // Runs one frame, then moves the mixer on by one frame's samples.
  void frame(const eng::InputFrame& input);

  eng::Engine& engine() { return game_.engine(); }
  game::Globals& globals() { return game_.context().globals; }
  audio::Mixer& mixer() { return mixer_; }
  std::int64_t frameNumber() { return engine().frameNumber(); }

  FickleAds ads{60};
  headless::HeadlessPlatform platform{614, 1000};

 private:
  audio::Mixer mixer_;
  game::Game game_;
};

// The sample length, in frames of the game, that the rig gives a sound: pad notes from half a
// second to 3.5 s, so that some end while their pad is still held.
int rigSoundFrames(eng::SoundId sound);

}  // namespace fuzzing
