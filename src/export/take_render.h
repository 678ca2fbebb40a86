// The take as sound: one pass of the reading stick over a copy of the take, in a scene and a
// mixer of its own, so that the running game is never touched. The pass goes through the
// game's own playback dispatch and the same mixer the headless runner renders with, 800
// sample frames after every frame, so it comes out sample for sample as a replay of the take
// sounds in the runner when nothing else plays.
#pragma once

#include <cstdint>
#include <functional>

#include "audio/sample_bank.h"
#include "export/take.h"

namespace take {

inline constexpr int kSamplesPerFrame = 48000 / eng::kFramesPerSecond;  // 800

// Receives each frame's interleaved stereo samples (2 * frames values); returning false
// stops the render.
using PcmSink = std::function<bool(const std::int16_t* interleaved, int frames)>;

// Told of each sound the pass is about to play, before the mixer takes the command: a bank
// that holds only what a take needs (the page's, decoded again for an export) fills that
// sound's place here. Returning false stops the render.
using SoundNeeded = std::function<bool(eng::SoundId sound)>;

// Renders the take's frames 0 to its end dot's frame, one call of `sink` per frame. `bank`
// holds the game's sounds in the order of game::soundNameList(); it is only read, apart from
// what `needed` (if given) puts into it. Returns false if the sink or `needed` stopped the
// render.
bool renderTake(const Take& take, const audio::SampleBank& bank, const PcmSink& sink,
                const SoundNeeded& needed = {});

// Sample frames the rendered take holds.
inline std::int64_t renderedFrames(const Take& take) {
  return (take.endFrame + 1) * kSamplesPerFrame;
}

}  // namespace take
