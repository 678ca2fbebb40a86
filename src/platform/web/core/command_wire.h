// Sound commands and end notices as the page and the audio worklet exchange them: fixed-size
// records of 32-bit words, so that a frame's commands cross the message port as one typed
// array and the worklet's mixer reads them without parsing. The page packs, the worklet's
// mixer module unpacks; both are built from this one definition.
#pragma once

#include <cstdint>

#include "engine/audio_backend.h"

namespace web::wire {

inline constexpr int kRecordWords = 6;  // one record: a command, or time to move on by
inline constexpr int kNoticeWords = 2;  // one end notice: sound, epoch

// A command: kind | priority << 8 | loop << 16, sound, gain (IEEE bits), ms, epoch, variant.
void packCommand(const eng::AudioCommand& cmd, std::uint32_t* out);
// Time that went by while the device did not play: the mixer moves on by `frames` without
// output, after the commands before it. A marker word, then the frames.
void packAdvance(int frames, std::uint32_t* out);

struct Record {
  enum class Type { Command, Advance, Bad } type = Type::Bad;
  eng::AudioCommand command;  // Command
  int frames = 0;             // Advance
};
// A record that is neither is Bad: it is skipped, never applied.
Record unpack(const std::uint32_t* in);

}  // namespace web::wire
