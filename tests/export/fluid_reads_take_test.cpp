// The take's MIDI played by a reader of the field's own: FluidSynth's MIDI player plays the file
// through the General MIDI sound font, and the notes come out at the tuning table's pitches,
// quarter tones included. Every channel starts with a wide bend range here, so a note is in
// tune only if the file's own RPN 0 brought its channel back to two semitones.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <vector>

#include "assets/sound_measures.h"
#include "assets/tuning.h"
#include "export/midi_file.h"
#include "pads/pad_table.h"
#include "recorder/dot_kinds.h"

namespace {

constexpr double kNoteSeconds = 1.5;

// The left channel of the file played from its start until the player is done.
std::vector<double> playThroughFluid(const std::vector<std::uint8_t>& midi) {
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", asset_test::kRate);
  fluid_settings_setint(settings, "synth.reverb.active", 0);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_settings_setint(settings, "player.reset-synth", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  std::vector<double> left;
  if (fluid_synth_sfload(synth, NAY_SOUNDFONT, 1) == FLUID_FAILED) {
    ADD_FAILURE() << "cannot load " << NAY_SOUNDFONT;
  } else {
    for (int ch = 0; ch < 16; ++ch) fluid_synth_pitch_wheel_sens(synth, ch, 12);
    fluid_player_t* player = new_fluid_player(synth);
    EXPECT_EQ(fluid_player_add_mem(player, midi.data(), midi.size()), FLUID_OK);
    EXPECT_EQ(fluid_player_play(player), FLUID_OK);
    std::vector<float> l(480), r(480);
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && left.size() < 480000) {
      fluid_synth_write_float(synth, 480, l.data(), 0, 1, r.data(), 0, 1);
      left.insert(left.end(), l.begin(), l.end());
    }
    delete_fluid_player(player);
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return left;
}

TEST(FluidReadsTake, NotesSoundAtTheTablesPitchesQuarterTonesIncluded) {
  // Pads in three rows: two quarter tones written as a lowered key and two plain notes.
  for (const int p : {3, 19, 14, 6}) {  // a4 (E half-flat 4), d2 (B half-flat 3), c3, b1
    SCOPED_TRACE("pad " + std::to_string(p));
    take::Take t;
    t.dots.push_back({3 * p, 6});  // its on dot; the note is held to the end dot
    t.endFrame = static_cast<std::int64_t>(kNoteSeconds * 60);
    const std::vector<double> sound = playThroughFluid(take::takeMidi(t));
    ASSERT_GE(sound.size(), static_cast<std::size_t>(kNoteSeconds * asset_test::kRate));
    const double hz = assets::tuning::padHz(game::padRow(p), game::padColumn(p) + 1);
    const std::vector<double> track = asset_test::pitchTrack(sound, hz, 0.4, kNoteSeconds - 0.1);
    ASSERT_GT(track.size(), 20u);
    EXPECT_NEAR(asset_test::mean(track), 0.0, 5.0) << "cents off the table";
  }
}

}  // namespace
