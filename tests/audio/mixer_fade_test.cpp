// Cut voices fade out in tails of their own: at the level the voice had, with their voice free
// at once, no notice, and the same in render and advance.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/mixer.h"
#include "audio_test_util.h"

namespace {

using audio::kFade;
using audio::kFadeFrames;
using audio::Mixer;
using audio_test::drain;
using audio_test::expectedOut;
using audio_test::gainCmd;
using audio_test::playCmd;
using audio_test::rampCmd;
using audio_test::render;
using audio_test::stopCmd;

constexpr std::int16_t kLevel = 8192;

class MixerFade : public testing::Test {
 protected:
  MixerFade() {
    note_ = bank_.add(audio_test::constantSample(48000, kLevel));
    loop_ = bank_.add(audio_test::sineSample(4800, 6000, 109.0));
    short_ = bank_.add(audio_test::constantSample(300, kLevel));
  }
  audio::SampleBank bank_;
  eng::SoundId note_ = 0, loop_ = 0, short_ = 0;
};

// A note pressed again while its release fades: the old voice fades from where the release
// had brought it, not from the full gain that the new note sets; the new one starts at once.
TEST_F(MixerFade, AStartOverFadesTheOldVoiceFromItsOwnLevel) {
  Mixer m(bank_);
  m.send(playCmd(note_, 1));
  m.send(rampCmd(note_, 0.0f, 100));  // 4800 frames
  render(m, 3600);                    // a quarter of the ramp left
  const double level = m.gainOf(note_);
  ASSERT_NEAR(level, 0.25, 1e-6);
  m.send(stopCmd(note_));
  m.send(gainCmd(note_, 1.0f));
  m.send(playCmd(note_, 1));
  const std::vector<float> out = render(m, kFadeFrames + 50);
  EXPECT_EQ(m.voicesOf(note_), 1);
  for (int i = 0; i < kFadeFrames; ++i) {
    const double want = expectedOut(kLevel) + expectedOut(kLevel, level * kFade.out[i]);
    ASSERT_NEAR(out[2 * static_cast<std::size_t>(i)], want, 1e-6) << "frame " << i;
  }
  for (int i = kFadeFrames; i < kFadeFrames + 50; ++i)
    ASSERT_EQ(out[2 * static_cast<std::size_t>(i)], expectedOut(kLevel)) << "frame " << i;
  EXPECT_EQ(m.fadingTails(), 0);
  EXPECT_TRUE(drain(m).empty()) << "a stop sends no notice";
}

// The fade falls steadily from the voice's level to 0, never above it, and is over within
// kFadeFrames (a quarter of the game's frame of 800 samples).
TEST_F(MixerFade, AStopFallsSmoothlyToSilenceWithinTheFade) {
  Mixer m(bank_);
  m.send(playCmd(note_, 1));
  render(m, 1000);
  m.send(stopCmd(note_));
  const std::vector<float> out = render(m, 800);
  EXPECT_EQ(m.voicesOf(note_), 0) << "its voice is free at once";
  float last = expectedOut(kLevel);
  for (int i = 0; i < 800; ++i) {
    const float x = out[2 * static_cast<std::size_t>(i)];
    ASSERT_LE(x, last) << "frame " << i;
    ASSERT_GE(last - x, 0.0f);
    ASSERT_LT(last - x, expectedOut(kLevel) * 0.02f) << "a step at frame " << i;
    last = x;
  }
  EXPECT_EQ(out[2 * kFadeFrames], 0.0f);
  EXPECT_EQ(m.fadingTails(), 0);
}

// A tail ends where its sample does, and loops on through the wrap while it fades.
TEST_F(MixerFade, TailsMoveTheSameInAdvanceAndRender) {
  Mixer rendered(bank_), advanced(bank_);
  for (Mixer* m : {&rendered, &advanced}) {
    m->send(playCmd(loop_, 0, true));
    m->send(playCmd(short_, 0));
    m->advance(4800 - 60);  // the loop wraps during its fade; the short note ends during it
    m->send(stopCmd(loop_));
    m->send(stopCmd(short_));
    m->send(playCmd(note_, 0));
  }
  for (int step : {1, 37, 100}) {
    render(rendered, step);
    advanced.advance(step);
    ASSERT_EQ(rendered.fadingTails(), advanced.fadingTails()) << step;
  }
  const std::vector<float> a = render(rendered, 300), b = render(advanced, 300);
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_EQ(rendered.fadingTails(), 0);
}

// More voices cut within one fade than there are tails: the fades nearest their end give way;
// nothing else is disturbed.
TEST_F(MixerFade, MoreCutsThanTailsKeepTheNewestFades) {
  Mixer m(bank_, Mixer::kMinVoices);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < m.voiceCount(); ++i) m.send(playCmd(note_, 0));
    m.send(audio_test::stopAllCmd());
    render(m, 10);
  }
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_EQ(m.fadingTails(), m.voiceCount());
  render(m, kFadeFrames);
  EXPECT_EQ(m.fadingTails(), 0);
}

}  // namespace
