/*
 * Packs sound commands and time advances into six 32-bit words and turns them back into a Record.
 * The first word tells the two apart, and a record that fails a check keeps its initial type, Bad.
 */
#include "platform/web/core/command_wire.h"

#include <cstring>

namespace web::wire {
namespace {

using Kind = eng::AudioCommand::Kind;
// The highest kind unpack() accepts; a kind numbered above it comes out as Bad until this is
// raised.
constexpr std::uint32_t kLastKind = static_cast<std::uint32_t>(Kind::RampGain);
// A command's first word uses bits 0 to 16 only, so a marker in the top byte cannot be mistaken
// for one.
constexpr std::uint32_t kAdvanceMarker = 0xadu << 24;

}  // namespace

void packCommand(const eng::AudioCommand& cmd, std::uint32_t* out) {
  std::uint32_t gainBits = 0;
  std::memcpy(&gainBits, &cmd.gain, sizeof gainBits);
  // Kind 2 with priority 5 and loop set, for example, packs to 0x10502.
  out[0] = static_cast<std::uint32_t>(cmd.kind) | static_cast<std::uint32_t>(cmd.priority) << 8 |
           (cmd.loop ? 1u : 0u) << 16;
  out[1] = static_cast<std::uint32_t>(cmd.sound);
  out[2] = gainBits;
  out[3] = static_cast<std::uint32_t>(cmd.ms);
  out[4] = cmd.epoch;
  out[5] = cmd.variant;
}

void packAdvance(int frames, std::uint32_t* out) {
  out[0] = kAdvanceMarker;
  out[1] = static_cast<std::uint32_t>(frames > 0 ? frames : 0);
  out[2] = out[3] = out[4] = out[5] = 0;
}

Record unpack(const std::uint32_t* in) {
  Record r;
  if (in[0] == kAdvanceMarker) {
    // A larger count would not fit the int in Record.
    if (in[1] > 0x7fffffffu) return r;
    r.type = Record::Type::Advance;
    r.frames = static_cast<int>(in[1]);
    return r;
  }
  const std::uint32_t kind = in[0] & 0xffu;
  if (kind > kLastKind || (in[0] >> 17) != 0) return r;
  eng::AudioCommand& cmd = r.command;
  cmd.kind = static_cast<Kind>(kind);
  cmd.priority = static_cast<std::uint8_t>(in[0] >> 8);
  cmd.loop = ((in[0] >> 16) & 1u) != 0;
  cmd.sound = static_cast<eng::SoundId>(in[1]);
  std::memcpy(&cmd.gain, &in[2], sizeof cmd.gain);
  cmd.ms = static_cast<std::int32_t>(in[3]);
  cmd.epoch = in[4];
  cmd.variant = in[5];
  r.type = Record::Type::Command;
  return r;
}

}  // namespace web::wire
