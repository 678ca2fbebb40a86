// The commands that the game's sound calls turn into, and the notices that come back.
// A backend (the mixer) takes commands and reports voices that ended. Both directions are
// plain values so they can cross a lock-free queue to a realtime thread.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace eng {

struct AudioCommand {
  enum class Kind : std::uint8_t { Play, Stop, StopAll, SetGain, RampGain };
  Kind kind = Kind::Play;
  SoundId sound = kNoSound;
  std::uint8_t priority = 0;  // 0, 1 or 10
  bool loop = false;
  float gain = 1.0f;        // SetGain, RampGain: the target
  std::int32_t ms = 0;      // RampGain: duration
  std::uint32_t epoch = 0;  // Play: the sound's epoch, echoed in its end notice
  // Play: which performance of a synthesised voice (the same variant, the same samples);
  // a sampled sound ignores it.
  std::uint32_t variant = 0;
};

// A voice of `sound` that was started at `epoch` stopped by itself (its sample ended), was
// stolen by a sound of higher or equal priority, or could not start for want of a voice.
// Voices removed by Stop or StopAll send no notice.
struct EndNotice {
  SoundId sound = kNoSound;
  std::uint32_t epoch = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Game thread: queue a command. Never blocks.
  virtual void send(const AudioCommand& cmd) = 0;
  // Game thread: take one end notice if there is one.
  virtual bool receive(EndNotice& notice) = 0;
};

}  // namespace eng
