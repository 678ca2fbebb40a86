// The MIDI writer on takes made by hand: every pad's key and bend, and more notes at once than
// there are member channels.
#include "export/midi_file.h"

#include <gtest/gtest.h>

#include <set>

#include "assets/tuning.h"
#include "midi_notes.h"
#include "pads/pad_table.h"

namespace {

// All 24 pads pressed one frame apart and held to the end: the fifteenth note finds every
// member channel busy, so the oldest note gives up its channel at that tick; no channel ever
// carries two sounding notes, none the drums' channel 10, and every note is in tune.
TEST(MidiFile, EveryPadInTuneAndNoChannelSharedWhenAllAreHeld) {
  take::Take t;
  for (int p = 0; p < game::kPads; ++p) t.dots.push_back({3 * p, 10 + p});
  t.endFrame = 100;
  midi_test::File f;
  std::string why;
  ASSERT_TRUE(midi_test::readMidi(take::takeMidi(t), &f, &why)) << why;
  const midi_test::Notes got = midi_test::notesOf(f);
  for (const std::string& fault : got.faults) ADD_FAILURE() << fault;
  ASSERT_EQ(got.notes.size(), static_cast<std::size_t>(game::kPads));
  int cutShort = 0;
  std::set<int> channels;
  for (const midi_test::Note& n : got.notes) {
    channels.insert(n.channel);
    const int p = static_cast<int>(n.on / take::kTicksPerFrame) - 10;
    ASSERT_GE(p, 0);
    EXPECT_EQ(n.track, 1 + game::padRow(p));
    EXPECT_NEAR(n.cents, assets::tuning::padCents(game::padRow(p), game::padColumn(p) + 1), 1.0)
        << "pad " << p;
    if (n.off < t.endFrame * take::kTicksPerFrame) {
      ++cutShort;
      EXPECT_EQ(n.off, (10 + p + take::kMemberChannels) * take::kTicksPerFrame)
          << "cut when the channel is needed";
    }
  }
  EXPECT_EQ(cutShort, game::kPads - take::kMemberChannels);
  EXPECT_EQ(channels, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}))
      << "channels 2 to 16 but 10, 0-based";
}

}  // namespace
