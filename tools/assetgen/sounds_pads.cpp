// The pad notes snd_a1..snd_d6: four nays, one per row, six finger holes each (tuning.h), each
// note held to its table pitch (nay_tone.h).
#include <array>
#include <string>
#include <utility>

#include "dsp.h"
#include "nay_tone.h"
#include "recipes.h"
#include "room.h"
#include "tuning.h"

namespace assetgen {
namespace {

// A long tone as a player holds it: eight seconds and more of steady breath, then the breath
// runs out and the note dies away, and the room rings on a little.
inline constexpr double kBreathSeconds = 8.65;
inline constexpr double kRelease = 0.5;  // part of kBreathSeconds
inline constexpr double kRoomTail = 0.2;
// The held breath repeats itself every period of about kHoldSeconds from kHoldFrom on (once
// every row's vibrato has grown in), so that the compressed copy carries one period instead
// of all of them; the room and the breath's resonances settle on it over kSettle before the
// first whole period counts.
inline constexpr double kHoldFrom = 1.55;
inline constexpr double kHoldSeconds = 1.5;
inline constexpr double kSettle = 0.4;

// Each nay its own size and its own player, so that pitches two rows share still sound apart.
// The longer the cane, the darker and breathier its tone:
//   a, Rast on C4: the everyday nay, warm and even;
//   b, Bayati on D4: a longer-voiced nay, darker and breathier, a slow, deep vibrato;
//   c, Saba on D5: the small high nay, bright and thin (a light fundamental under strong
//      upper harmonics), quick vibrato, airy on top;
//   d, Sikah on E half-flat 3: the long bass nay, darkest and breathiest, wide vibrato.
struct PadNay {
  NayVoice voice;
  double room;
};

const std::array<PadNay, 4>& padNays() {
  static const std::array<PadNay, 4> k{{
      {{.harmonicsDb = {0, -8, -13, -19, -24, -29, -34, -39},
        .tilt = 18.0,
        .breath = 1.0,
        .hiss = 1.0,
        .brightness = 0.35,
        .vibratoRate = 5.2,
        .vibratoCents = 11.0,
        .vibratoDelay = 0.25,
        .attack = 0.08,
        .unsteadiness = 0.8},
       0.14},
      {{.harmonicsDb = {0, -13, -19, -27, -33, -39, -45, -51},
        .tilt = 24.0,
        .breath = 1.15,
        .hiss = 0.7,
        .brightness = 0.25,
        .vibratoRate = 4.6,
        .vibratoCents = 14.0,
        .vibratoDelay = 0.3,
        .attack = 0.075,
        .unsteadiness = 1.1},
       0.16},
      {{.harmonicsDb = {0, -3, -7, -12, -15, -20, -24, -29},
        .tilt = 14.0,
        .breath = 0.8,
        .hiss = 1.6,
        .brightness = 0.5,
        .vibratoRate = 6.1,
        .vibratoCents = 9.0,
        .vibratoDelay = 0.2,
        .attack = 0.075,
        .unsteadiness = 0.7},
       0.12},
      {{.harmonicsDb = {0, -20, -31, -42, -50, -58, -64, -70},
        .tilt = 28.0,
        .breath = 1.4,
        .hiss = 0.8,
        .brightness = 0.25,
        .vibratoRate = 4.0,
        .vibratoCents = 15.0,
        .vibratoDelay = 0.3,
        .attack = 0.07,
        .unsteadiness = 1.3},
       0.17},
  }};
  return k;
}

std::string padName(int row, int column) {
  return std::string("snd_") + tuning::kNays[static_cast<std::size_t>(row)].row +
         std::to_string(column);
}

SoundRecipe padRecipe(int row, int column) {
  const std::string name = padName(row, column);
  const PadNay& nay = padNays()[static_cast<std::size_t>(row)];
  NayBreath note = singleNote(tuning::padCents(row, column), kBreathSeconds, dsp::seedFrom(name));
  note.release = kRelease;
  note.vibratoRamp = 1.2;
  note.holdFrom = kHoldFrom;
  note.holdSeconds = kHoldSeconds;
  return {name,
          [nay, note]() -> RenderedSound {
            HeldPeriod held;
            Samples wet = withRoom(renderNay(nay.voice, note, &held), nay.room, 1.0, kRoomTail);
            // Whole periods from the settled start up to the release; the first is carried.
            const long hold = held.from + dsp::samplesFor(kSettle);
            const long periods = (dsp::samplesFor(kBreathSeconds - kRelease) - hold) / held.frames;
            return {std::move(wet), {hold, held.frames, periods - 1}};
          },
          Loudness::Pad};
}

}  // namespace

SoundGroup padSounds() {
  SoundGroup group{"pads", {}};
  for (int row = 0; row < static_cast<int>(tuning::kNays.size()); ++row) {
    for (int column = 1; column <= tuning::kColumns; ++column) {
      group.recipes.push_back(padRecipe(row, column));
    }
  }
  return group;
}

}  // namespace assetgen
