// The take as a Standard MIDI File (format 1, 480 ticks a quarter at 120 bpm, so one frame is
// exactly 16 ticks): a track per nay row and one of shout markers. Quarter tones travel as
// pitch bend, MPE-style: every sounding note has a member channel (2 to 16, not the drums' 10) of
// its own, whose bend, sent just before the note-on, puts key plus bend on the tuning table's
// pitch.
#pragma once

#include <cstdint>
#include <vector>

#include "export/take.h"

namespace take {

inline constexpr int kTicksPerQuarter = 480;
inline constexpr int kMicrosPerQuarter = 500000;  // 120 bpm
inline constexpr int kTicksPerFrame = 16;         // 480 * 2 quarters a second / 60 frames
static_assert(kTicksPerQuarter * 1000000 / kMicrosPerQuarter == kTicksPerFrame * 60);

// Member channels, 0-based: 1 to 15 (channels 2 to 16) but 9, since channel 1 is left to the
// zone's manager and General MIDI plays channel 10 as drums.
inline constexpr int kMemberChannels = 14;
inline constexpr int kDrumChannel = 9;
constexpr int memberChannel(int i) {
  return i < kDrumChannel - 1 ? 1 + i : 2 + i;
}
static_assert(memberChannel(0) == 1 && memberChannel(kMemberChannels - 1) == 15);
static_assert(memberChannel(kDrumChannel - 2) == kDrumChannel - 1 &&
              memberChannel(kDrumChannel - 1) == kDrumChannel + 1);
inline constexpr int kBendRangeSemitones = 2;  // set by RPN 0 on every member channel
// General MIDI 78, Shakuhachi (77 counted from 0): like the nay an end-blown rim flute with
// finger holes and a breathy tone, which is why it stands in for it over the pan flute.
inline constexpr int kProgram = 77;
inline constexpr int kVelocity = 96;

// The key and 14-bit bend (8192 centre) that sound pad `pad` (0..23, a1..d6) in tune.
struct KeyAndBend {
  int key = 0;
  int bend = 8192;
};
KeyAndBend padKeyAndBend(int pad);
// Cents from A4 of key plus bend, as a synth with the bend range above plays it.
double soundingCents(const KeyAndBend& kb);

std::vector<std::uint8_t> takeMidi(const Take& take);

}  // namespace take
