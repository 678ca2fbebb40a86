// The game's sound backend when the mixer runs in the audio worklet: each frame's commands
// are packed and posted to it in one message, and the end notices it sends back feed the
// game's "is playing" counts. Nothing is mixed on this thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio_backend.h"

namespace web {

class WorkletAudio final : public eng::AudioBackend {
 public:
  WorkletAudio();

  void send(const eng::AudioCommand& cmd) override;
  bool receive(eng::EndNotice& notice) override;

  // A step went by while the device was not playing: the worklet's mixer moves on by
  // `frames` after the step's commands, so that sounds end for the game as they would be heard.
  void advance(int frames);
  // Start of an animation frame: the notices the worklet has sent back so far.
  void collect();
  // End of an animation frame: posts what the steps sent (the worklet also answers with its
  // notices, so this goes out every frame, empty or not, unless the page knows the worklet's
  // mixer is quiet). Until the worklet's bank is complete (`deliver` false) nothing goes: the
  // records wait, in order, the time between them summed up, and go over once it is.
  // While the device does not play (`playing` false) and the steps sent nothing but time,
  // the time is sent a few frames' worth at once (kTimeAtOnce): a page that plays no sound
  // hears no end late, and its audio thread is not woken every frame for it.
  void post(bool deliver, bool playing);

  static constexpr int kTimeAtOnce = 4800;  // frames of time (100 ms, six steps)

 private:
  std::vector<std::uint32_t> records_;  // packed, as core/command_wire.h
  bool lastIsAdvance_ = false;          // records_ ends with time to move on by
  std::vector<std::uint32_t> notices_;  // sound, epoch pairs
  std::size_t nextNotice_ = 0;
};

}  // namespace web
