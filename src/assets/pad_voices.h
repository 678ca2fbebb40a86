// The pads' voices: four nays, one per pad row, each a breath recipe (audio/breath_recipe.h) that
// the mixer plays as it goes, a new performance at every press; each pad is its row's nay at
// its note of the tuning table. There are no pad sample files. The generator reads the pads'
// loudness here too: it is the reference every other sound is levelled against
// (src/assets/loudness.md).
#pragma once

#include <cstdint>
#include <string_view>

#include "assets/tuning.h"
#include "audio/breath_recipe.h"

namespace assets {

inline constexpr double kPadLufs = -16.0;
// A long tone as a player holds it: eight seconds and more of steady breath, then the breath
// runs out and the note dies away, and it ends by itself 8.85 s after it started.
inline constexpr int kPadNoteFrames = 424800;

// Each nay its own size and its own player, so that pitches two rows share still sound apart.
// The longer the cane, the fuller its low register and the breathier; the higher the note, the
// fewer its overtones:
//   a, Rast on C4: the everyday nay, warm and even;
//   b, Bayati on D4: a hollow voice (strong odd harmonics), a slow, deep vibrato;
//   c, Saba on D5: the small high nay, pure and clear, quick vibrato, airy on top;
//   d, Sikah on E half-flat 3: the long bass nay, fullest and breathiest, wide vibrato.
inline constexpr audio::BreathRecipe kPadNays[4] = {
    {.harmonicsDb = {0, -7, -12, -17, -21, -25, -29, -33},
     .tilt = 18,
     .fallPerOctave = 6,
     .darkening = 4,
     .colour = 0.8,
     .air = {.bus = 0, .centreHz = 1700, .octaves = 1.1, .topHz = 7000},
     .breathDb = -15,
     .breathFallPerOctave = 2,
     .pulse = 0.6,
     .roughness = 0.03,
     .vibratoHz = 5.2,
     .vibratoCents = 11,
     .vibratoDelay = 0.25,
     .vibratoLevel = 0.11,
     .vibratoColour = 0.15,
     .attack = 0.085,
     .settleCents = 12},
    {.harmonicsDb = {0, -4.5, -4, -16, -8, -21, -13, -26},
     .tilt = 20,
     .fallPerOctave = 6,
     .darkening = 4.5,
     .colour = 0.8,
     .air = {.bus = 1, .centreHz = 1300, .octaves = 1.1, .topHz = 6500},
     .breathDb = -14,
     .breathFallPerOctave = 2,
     .pulse = 0.6,
     .roughness = 0.035,
     .vibratoHz = 4.6,
     .vibratoCents = 14,
     .vibratoDelay = 0.3,
     .vibratoLevel = 0.13,
     .vibratoColour = 0.15,
     .attack = 0.09,
     .settleCents = 12},
    {.harmonicsDb = {0, -11, -19, -26, -32, -37, -42, -47},
     .tilt = 20,
     .fallPerOctave = 6,
     .darkening = 3.5,
     .colour = 0.8,
     .air = {.bus = 2, .centreHz = 3000, .octaves = 1.0, .topHz = 9000},
     .breathDb = -18,
     .breathFallPerOctave = 2,
     .pulse = 0.5,
     .roughness = 0.025,
     .vibratoHz = 6.1,
     .vibratoCents = 9,
     .vibratoDelay = 0.2,
     .vibratoLevel = 0.12,
     .vibratoColour = 0.12,
     .attack = 0.08,
     .settleCents = 22},
    {.harmonicsDb = {0, -3, -7, -8, -12, -13, -17, -19},
     .tilt = 18,
     .fallPerOctave = 6,
     .darkening = 4,
     .colour = 0.8,
     .air = {.bus = 3, .centreHz = 1000, .octaves = 1.1, .topHz = 6000},
     .breathDb = -11,
     .breathFallPerOctave = 2,
     .pulse = 0.7,
     .roughness = 0.04,
     .vibratoHz = 4.0,
     .vibratoCents = 15,
     .vibratoDelay = 0.3,
     .vibratoLevel = 0.14,
     .vibratoColour = 0.15,
     .attack = 0.095,
     .settleCents = 12},
};

inline constexpr int kPadRows = 4;
inline constexpr int kPadVoices = kPadRows * tuning::kColumns;

// A stable seed from a name (FNV-1a), so that each pad has its own performances.
constexpr std::uint64_t seedOf(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return h;
}

// Voice `index` (row * 6 + column - 1) of the catalogue: the pad's nay at its note.
constexpr audio::BreathRecipe voiceRecipe(int index) {
  const int row = index / tuning::kColumns, column = index % tuning::kColumns + 1;
  audio::BreathRecipe r = kPadNays[row];
  r.cents = tuning::padCents(row, column);
  r.lowestCents = tuning::padCents(row, tuning::kColumns);  // column 6, the bottom hole
  r.frames = kPadNoteFrames;
  r.lufs = kPadLufs;
  const char name[] = {'s',
                       'n',
                       'd',
                       '_',
                       tuning::kNays[static_cast<std::size_t>(row)].row,
                       static_cast<char>('0' + column)};
  r.seed = seedOf(std::string_view(name, sizeof name));
  return r;
}

// The voice catalogue's number for the sound `name` (snd_a1 .. snd_d6), or -1: a sound with
// a file of its own.
constexpr int voiceRecipeIndex(std::string_view name) {
  if (name.size() != 6 || !name.starts_with("snd_")) return -1;
  const int column = name[5] - '0';
  if (column < 1 || column > tuning::kColumns) return -1;
  for (int row = 0; row < kPadRows; ++row) {
    if (tuning::kNays[static_cast<std::size_t>(row)].row == name[4])
      return row * tuning::kColumns + column - 1;
  }
  return -1;
}

}  // namespace assets
