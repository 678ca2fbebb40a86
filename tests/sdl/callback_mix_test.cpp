// The audio callback's mixing: the mixer's own output in small blocks, a pause that fades out
// and holds the voices where they are, a resume that fades back in, and the marks that tell
// the latency probe which plays a callback mixed.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/callback_mix.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_test_util.h"

namespace {

using sdl::CallbackMix;

std::uint64_t fakeNow = 0;
std::uint64_t fakeClock() {
  return fakeNow;
}

// Sound 0: a short constant note; sound 1: a long sine.
audio::SampleBank makeBank() {
  audio::SampleBank bank;
  bank.add(audio_test::constantSample(400, 8000));
  bank.add(audio_test::sineSample(48000, 9000, 97));
  return bank;
}

class Callback : public ::testing::Test {
 protected:
  void play(int sound, bool loop = false) { backend.send(audio_test::playCmd(sound, 1, loop, 0)); }
  std::vector<float> fill(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, -7.0f);
    mix.fill(out.data(), frames);
    return out;
  }

  const audio::SampleBank bank = makeBank();
  audio::Mixer mixer{bank};
  sdl::CountingBackend backend{mixer};
  CallbackMix mix{mixer, backend, fakeClock};
};

TEST_F(Callback, MixesExactlyWhatTheMixerRendersInBlocksOfTwoHundredFiftySix) {
  audio::Mixer twin(bank);
  twin.send(audio_test::playCmd(1, 1, true, 0));
  play(1, true);
  const std::vector<float> got = fill(1000);
  std::vector<float> want(2000);
  for (int done = 0; done < 1000; done += 256) {
    twin.render(want.data() + done * 2, std::min(256, 1000 - done));
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(mix.framesOut(), 1000u);
}

TEST_F(Callback, APauseFadesOutHoldsTheVoicesAndAResumeFadesBackIn) {
  play(0);  // 400 frames long
  fill(100);
  mix.setPaused(true);
  const std::vector<float> out = fill(512);
  // Falls to silence over the fade and stays there, with no step on the way.
  for (int i = 1; i < CallbackMix::kFadeFrames; ++i) {
    EXPECT_LE(std::abs(out[2 * i]), std::abs(out[2 * (i - 1)]) + 1e-7f) << i;
  }
  for (int i = CallbackMix::kFadeFrames; i < 512; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
  // Held: a long silence does not use the note up.
  for (int k = 0; k < 20; ++k) {
    for (float s : fill(256)) ASSERT_EQ(s, 0.0f);
  }
  EXPECT_TRUE(mix.held());
  EXPECT_EQ(mixer.activeVoices(), 1);
  mix.setPaused(false);
  const std::vector<float> back = fill(64);
  EXPECT_FALSE(mix.held());
  EXPECT_LT(std::abs(back[0]), std::abs(back[2 * 63]));  // fading in
  EXPECT_GT(std::abs(back[2 * 63]), 0.0f);
  // 100 + 128 frames were heard before the hold, 64 after: the rest of the 400 is still to come.
  fill(400 - 100 - 128 - 64 - 1);
  EXPECT_EQ(mixer.activeVoices(), 1);
  fill(1);
  EXPECT_EQ(mixer.activeVoices(), 0);
  EXPECT_EQ(mix.framesOut(), 100u + 512 + 20 * 256 + 64 + 400 - 100 - 128 - 64);
}

TEST_F(Callback, MarksSayWhichPlaysACallbackMixedAndWhen) {
  sdl::MixMark m;
  fakeNow = 500;
  fill(128);
  EXPECT_FALSE(mix.takeMark(m));  // nothing played yet
  play(0);
  play(1);
  fakeNow = 510;
  fill(128);
  ASSERT_TRUE(mix.takeMark(m));
  EXPECT_EQ(m.plays, 2u);
  EXPECT_EQ(m.ms, 510u);
  fill(128);
  EXPECT_FALSE(mix.takeMark(m));  // no new plays
  // While held nothing is mixed, so nothing is marked until the resume.
  mix.setPaused(true);
  fill(256);
  play(0);
  fakeNow = 600;
  fill(128);
  EXPECT_FALSE(mix.takeMark(m));
  mix.setPaused(false);
  fakeNow = 700;
  fill(128);
  ASSERT_TRUE(mix.takeMark(m));
  EXPECT_EQ(m.plays, 3u);
  EXPECT_EQ(m.ms, 700u);
}

TEST_F(Callback, TheSdlCallbackTakesItsLengthInBytes) {
  play(1, true);
  std::vector<float> out(2 * 128, -1.0f);
  sdl::audioCallback(&mix, reinterpret_cast<std::uint8_t*>(out.data()),
                     static_cast<int>(out.size() * sizeof(float)));
  EXPECT_EQ(mix.framesOut(), 128u);
  EXPECT_NE(out[2 * 127], -1.0f);  // the last frame was written
  EXPECT_EQ(backend.playsSent(), 1u);
}

}  // namespace
#endif
