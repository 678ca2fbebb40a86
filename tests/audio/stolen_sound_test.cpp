// A stolen voice is an ended one for the game: its sound answers "not playing" from the next
// frame on, so a control that tests it tells the truth.
#include <gtest/gtest.h>

#include "audio/mixer.h"
#include "audio_test_util.h"
#include "engine/audio.h"
#include "engine/trace.h"

namespace {

TEST(StolenSound, AnswersNotPlayingOnceTheGameTakesTheNotices) {
  audio::SampleBank bank;
  const eng::SoundId loop = bank.add(audio_test::sineSample(4800, 6000, 109.0));
  const eng::SoundId note = bank.add(audio_test::constantSample(48000, 1000));
  audio::Mixer m(bank, audio::Mixer::kMinVoices);
  eng::Trace trace = eng::Trace::memory();
  eng::Audio a(&m, {"loop", "note"}, trace);
  a.play(loop, 1, true);
  // Every other voice at a higher priority, then one more: the loop is the lowest, it goes.
  for (int i = 0; i < m.voiceCount(); ++i) a.play(note, 10, false);
  EXPECT_TRUE(a.isPlaying(loop)) << "the game has not heard yet";
  m.advance(800);
  a.collectEnds();
  EXPECT_EQ(m.voicesOf(loop), 0);
  EXPECT_FALSE(a.isPlaying(loop));
  EXPECT_TRUE(a.isPlaying(note));
}

}  // namespace
