// The pad notes snd_a1..snd_d6: one nay per row, six maqam notes each (tuning.h).
#include <array>
#include <string>

#include "dsp.h"
#include "flute.h"
#include "recipes.h"
#include "room.h"
#include "tuning.h"

namespace assetgen {
namespace {

inline constexpr double kPadSeconds = 3.5;
inline constexpr double kRoomTail = 0.2;  // part of kPadSeconds

// How each row's nay speaks: the bass nay is slower and breathier, the high one quicker.
struct RowVoice {
  double attack, breath, vibratoRate, vibratoCents;
};

constexpr std::array<RowVoice, 4> kRowVoices{{
    {0.085, 1.0, 5.2, 13.0},
    {0.090, 1.1, 5.0, 15.0},
    {0.065, 0.8, 5.6, 12.0},
    {0.115, 1.4, 4.7, 16.0},
}};

SoundRecipe padRecipe(int row, int column) {
  const std::string name = std::string("snd_") + tuning::kNays[static_cast<std::size_t>(row)].row +
                           std::to_string(column);
  const RowVoice& v = kRowVoices[static_cast<std::size_t>(row)];
  FluteNote note;
  note.hz = tuning::padHz(row, column);
  note.seconds = kPadSeconds - kRoomTail;
  note.attack = v.attack;
  note.release = 0.6;
  note.breath = v.breath;
  note.vibratoRate = v.vibratoRate;
  note.vibratoCents = v.vibratoCents;
  note.seed = dsp::seedFrom(name);
  return {name, [note] { return withRoom(renderFlute(note), 0.15, 1.0, kRoomTail); }, -3.0};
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
