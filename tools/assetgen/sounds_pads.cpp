// The pad notes snd_a1..snd_d6: four nays, one per row, six finger holes each (tuning.h), each
// note held to its table pitch (nay_tone.h).
#include <array>
#include <string>

#include "dsp.h"
#include "fluid.h"
#include "nay_tone.h"
#include "recipes.h"
#include "room.h"
#include "tuning.h"

namespace assetgen {
namespace {

inline constexpr double kPadSeconds = 3.6;
inline constexpr double kRoomTail = 0.25;  // part of kPadSeconds

// Each nay its own player and cane, so that pitches two rows share still sound apart:
//   a, Rast on C4: the everyday nay, warm and even;
//   b, Bayati on D4: darker and breathier, a slow, deep vibrato;
//   c, Saba on D5: the small high nay, clear and bright, quick vibrato, airy on top;
//   d, Sikah on E half-flat 3: the long bass nay, very breathy, slow to speak, wide vibrato.
struct PadNay {
  NayVoice voice;
  double room;
};

const std::array<PadNay, 4>& padNays() {
  static const std::array<PadNay, 4> k{{
      {{.breath = 1.0,
        .hiss = 1.0,
        .brightness = 0.35,
        .vibratoRate = 5.2,
        .vibratoCents = 11.0,
        .vibratoDelay = 0.55,
        .attack = 0.12,
        .unsteadiness = 0.8,
        .velocity = 96},
       0.16},
      {{.breath = 1.35,
        .hiss = 0.7,
        .brightness = 0.2,
        .vibratoRate = 4.6,
        .vibratoCents = 15.0,
        .vibratoDelay = 0.5,
        .attack = 0.14,
        .unsteadiness = 1.1,
        .velocity = 84},
       0.2},
      {{.breath = 0.8,
        .hiss = 1.6,
        .brightness = 0.6,
        .vibratoRate = 6.1,
        .vibratoCents = 9.0,
        .vibratoDelay = 0.45,
        .attack = 0.09,
        .unsteadiness = 0.7,
        .velocity = 110},
       0.14},
      {{.breath = 1.8,
        .hiss = 0.8,
        .brightness = 0.28,
        .vibratoRate = 4.0,
        .vibratoCents = 16.0,
        .vibratoDelay = 0.65,
        .attack = 0.18,
        .unsteadiness = 1.3,
        .velocity = 90},
       0.24},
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
  NayBreath note =
      singleNote(tuning::padCents(row, column), kPadSeconds - kRoomTail, dsp::seedFrom(name));
  note.release = 0.6;
  return {name,
          [nay, note] {
            fluid::Synth synth;
            const Samples dry = renderNay(synth, nay.voice, note);
            return withRoom(dry, nay.room, 1.0, kRoomTail);
          },
          -3.0};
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
