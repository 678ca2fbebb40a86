// How much sound the main thread mixes ahead of the audio device, for the ScriptProcessor
// fallback (where worklets are available, the mixer runs in the worklet and this is unused).
//
// The mixer runs on the page's main thread, once per animation frame, into a ring that the
// ScriptProcessor's callback only reads. The feed keeps the ring
// `lead` frames ahead of what the device has played. After a stall the device has played
// silence past the end of what was mixed: the feed gives those frames up and starts again
// `lead` ahead of now, rather than playing the backlog late.
#pragma once

#include <cstdint>

namespace web {

class AudioFeed {
 public:
  static constexpr int kBlock = 256;  // the mixer is run in blocks of this many frames

  // `capacity`: the ring's size in frames; the lead is kept below it.
  AudioFeed(int leadFrames, int capacityFrames);

  // Starts counting from `playedFrames`, the device clock when the sound starts.
  void restart(std::int64_t playedFrames);
  // Frames to mix now, a whole number of blocks, given the frames played so far.
  int due(std::int64_t playedFrames);

  std::int64_t mixed() const { return mixed_; }
  int underruns() const { return underruns_; }

 private:
  int lead_;
  std::int64_t mixed_ = 0;  // device frames mixed so far
  int underruns_ = 0;
};

}  // namespace web
