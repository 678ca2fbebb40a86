// The pads' notes as the game plays them: the game's own sound bank (as the runner loads it,
// the pads made from their recipes), one pad pressed alone and held, mixed by the game's mixer.
// A press in game frame F plays performance F (the runner's press at frame F sounds exactly
// so; a test holds that), and what comes out is given at the level a sound file would have it
// (the mixer's master gain taken back out).
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "asset_files.h"
#include "assets/catalog.h"
#include "assets/tuning.h"
#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "shell/game.h"

namespace pad_test {

inline constexpr int kRows = 4;
inline constexpr int kColumns = assets::tuning::kColumns;
inline constexpr std::uint32_t kPressFrame = 60;  // a press a second into the game
inline constexpr double kHeldSeconds = 9.3;       // the whole note and a little after

inline const audio::SampleBank& gameBank() {
  static const audio::SampleBank bank = [] {
    audio::SampleBank b;
    std::string error;
    if (!b.load(asset_test::kAssetDir, game::soundNameList(), &error)) {
      throw std::runtime_error(error);
    }
    return b;
  }();
  return bank;
}

inline std::string padName(int row, int column) {
  return std::string("snd_") + assets::tuning::kNays[static_cast<std::size_t>(row)].row +
         std::to_string(column);
}

inline eng::SoundId padSound(int row, int column) {
  int count = 0;
  const char* const* names = assets::soundNames(&count);
  for (int i = 0; i < count; ++i) {
    if (padName(row, column) == names[i]) return static_cast<eng::SoundId>(i);
  }
  throw std::runtime_error("no " + padName(row, column) + " in the catalogue");
}

inline double padHz(int row, int column) {
  return assets::tuning::padHz(row, column);
}

// Plays the pad on `mixer` as a press in game frame `frame` does.
inline void press(audio::Mixer& mixer, int row, int column, std::uint32_t frame) {
  eng::AudioCommand play;
  play.kind = eng::AudioCommand::Kind::Play;
  play.sound = padSound(row, column);
  play.priority = 1;
  play.variant = frame;
  mixer.send(play);
}

// The mixer's stereo output of a press of the pad in game frame `frame`, held, `frames` long,
// as the runner renders it: 800 frames after each game frame.
inline std::vector<std::int16_t> pressedInt16(int row, int column, std::uint32_t frame,
                                              int frames) {
  audio::Mixer mixer(gameBank());
  press(mixer, row, column, frame);
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  for (int done = 0; done < frames; done += 800)
    mixer.renderInt16(out.data() + 2 * done, std::min(800, frames - done));
  return out;
}

// The same, mono, in the units of a sound file at full gain.
inline std::vector<double> pressed(int row, int column, std::uint32_t frame,
                                   double seconds = kHeldSeconds) {
  const int frames = static_cast<int>(seconds * 48000.0);
  audio::Mixer mixer(gameBank());
  press(mixer, row, column, frame);
  std::vector<float> stereo(static_cast<std::size_t>(frames) * 2);
  mixer.render(stereo.data(), frames);
  std::vector<double> x(static_cast<std::size_t>(frames));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = stereo[2 * i] / audio::Mixer::kMasterGain;
  return x;
}

struct Pad {
  int row, column;
  std::string name;
  double hz;
  std::vector<double> x;  // a press at kPressFrame, held
};

// Every pad's note, row by row, made once.
inline const std::vector<Pad>& pads() {
  static const std::vector<Pad> all = [] {
    std::vector<Pad> v;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        v.push_back({row, column, padName(row, column), padHz(row, column),
                     pressed(row, column, kPressFrame)});
      }
    }
    return v;
  }();
  return all;
}

}  // namespace pad_test
