/*
 * Builds a game that plays without assets and steps it frame by frame. The silent sample bank is
 * made on first use and shared, while mixer, ads, platform and game belong to one rig.
 */
#include "fuzz/game_rig.h"

#include "audio/sample_bank.h"

namespace fuzzing {
namespace {

constexpr int kPadSounds = 24;

// Made once: every rig of a fuzzing run shares the samples.
const audio::SampleBank& silentSamples() {
  static const audio::SampleBank bank = [] {
    audio::SampleBank b;
    const int n = static_cast<int>(game::soundNameList().size());
    for (eng::SoundId s = 0; s < n; ++s) {
      audio::Sample sample;
      sample.channels = 1;
      sample.frames = rigSoundFrames(s) * GameRig::kSamplesPerFrame;
      sample.data.assign(static_cast<std::size_t>(sample.frames), 0);
      b.add(std::move(sample));
    }
    return b;
  }();
  return bank;
}

game::GameServices services(eng::AudioBackend* audio, eng::AdExtension* ads,
                            eng::Platform* platform, eng::Trace* trace, std::uint64_t seed) {
  game::GameServices s;
  s.audio = audio;
  s.ads = ads;
  s.platform = platform;
  s.trace = trace;
  s.seed = seed;
  return s;
}

}  // namespace

// Pad sounds get 30 to 210 frames, the others 20 to 419: sound 5 gets 30 + 185 % 181 = 34, sound
// 24 gets 20 + 1272 % 400 = 92.
int rigSoundFrames(eng::SoundId sound) {
  const int s = static_cast<int>(sound);
  if (s < kPadSounds) return 30 + (s * 37) % 181;
  return 20 + (s * 53) % 400;
}

// The game is declared last in the class, so the services it is given pointers to are built before
// it.
GameRig::GameRig(std::uint64_t seed, eng::Trace* trace)
    : mixer_(silentSamples()), game_(services(&mixer_, &ads, &platform, trace, seed)) {}

void GameRig::frame(const eng::InputFrame& input) {
  game_.frame(input);
  mixer_.advance(kSamplesPerFrame);
}

}  // namespace fuzzing
