// Sound gains: set, ramps, and how they reach the voices.
#include <gtest/gtest.h>

#include "audio/mixer.h"
#include "audio_test_util.h"

namespace {

using audio::Mixer;
using audio_test::drain;
using audio_test::expectedOut;
using audio_test::gainCmd;
using audio_test::Notices;
using audio_test::playCmd;
using audio_test::rampCmd;
using audio_test::render;

constexpr std::int16_t kLevel = 8192;  // a quarter of full scale: no limiting up to gain 3

// The samples are constant, so an output frame divided by the plain level gives the gain in force
// at that frame. Each lasts 48000 frames, and a test that reads levels must stay within that, or
// the voice ends and silence looks like gain 0.
class MixerGain : public testing::Test {
 protected:
  MixerGain() {
    a_ = bank_.add(audio_test::constantSample(48000, kLevel));
    b_ = bank_.add(audio_test::constantSample(48000, kLevel));
    stereo_ = bank_.add(audio_test::constantSample(48000, kLevel, 2));
  }

  // Renders `frames` in uneven blocks and returns the left channel; every sound here is
  // the same on both sides, so a right channel that differs is noted in `lopsided_`.
  std::vector<float> left(Mixer& m, int frames) {
    std::vector<float> l;
    while (static_cast<int>(l.size()) < frames) {
      // At 97 frames a block, no ramp in the cases below ends on a block edge. A 480-frame ramp
      // ends inside the fifth block (frames 388 to 484), so the change from slope to flat is
      // tested mid-block.
      const int block = std::min(frames - static_cast<int>(l.size()), 97);
      const std::vector<float> out = render(m, block);
      for (std::size_t i = 0; i < static_cast<std::size_t>(block); ++i) {
        l.push_back(out[2 * i]);
        lopsided_ += out[2 * i] != out[2 * i + 1] ? 1 : 0;
      }
    }
    return l;
  }

  audio::SampleBank bank_;
  eng::SoundId a_ = 0, b_ = 0, stereo_ = 0;
  int lopsided_ = 0;
};

struct Ramp {
  const char* name;
  float from;
  float to;
  int ms;
  int channels;
};

class MixerRamp : public MixerGain, public testing::WithParamInterface<Ramp> {};

TEST_P(MixerRamp, LinearPerFrameAndExactAtTheEnd) {
  const Ramp& r = GetParam();
  // 48 frames a millisecond: the longest case, 500 ms, takes 24000 frames, and with the 200 after
  // it still fits in the sample.
  const int length = r.ms * 48;
  const eng::SoundId sound = r.channels == 1 ? a_ : stereo_;
  Mixer m(bank_);
  m.send(gainCmd(sound, r.from));
  m.send(playCmd(sound, 0));  // played once: a loop would also fade in
  m.send(rampCmd(sound, r.to, r.ms));
  const std::vector<float> l = left(m, length + 200);
  for (int k = 0; k < length; ++k) {
    // Frame 0 still has the starting gain, and the target is first heard at frame `length`. For
    // "Up", 144 frames from 0.5 to 2.0, frame 72 has gain 1.25.
    const double g = r.from + (r.to - r.from) * (static_cast<double>(k) / length);
    ASSERT_NEAR(l[static_cast<std::size_t>(k)], expectedOut(kLevel, g), 1e-6) << "frame " << k;
  }
  for (int k = length; k < length + 200; ++k) {
    // Compared exactly, unlike the slope: the ramp must land on the target itself, with no
    // rounding left over from its steps.
    ASSERT_EQ(l[static_cast<std::size_t>(k)], expectedOut(kLevel, r.to)) << "frame " << k;
  }
  EXPECT_EQ(m.gainOf(sound), r.to);
  EXPECT_EQ(lopsided_, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerRamp,
                         testing::Values(Ramp{"FadeOut", 1.0f, 0.0f, 500, 1},
                                         Ramp{"FadeIn", 0.0f, 1.0f, 10, 1},
                                         Ramp{"Up", 0.5f, 2.0f, 3, 1},
                                         Ramp{"OneMs", 1.0f, 0.25f, 1, 1},
                                         Ramp{"StereoFadeOut", 1.0f, 0.0f, 20, 2}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(MixerGain, RampReachesItsTargetExactlyAtItsLength) {
  Mixer m(bank_);
  m.send(rampCmd(a_, 0.0f, 10));  // 480 frames; runs with no voice too
  // A sound's gain starts at 1, so 479 of 480 steps down leave 1/480.
  m.advance(479);
  EXPECT_GT(m.gainOf(a_), 0.0f);
  EXPECT_NEAR(m.gainOf(a_), 1.0f / 480.0f, 1e-6);
  m.advance(1);
  EXPECT_EQ(m.gainOf(a_), 0.0f);
}

TEST_F(MixerGain, OverlongRampIsCut) {
  Mixer m(bank_);
  m.send(rampCmd(a_, 0.0f, 3600 * 1000));
  // The request is for 172,800,000 frames. Half the limit gives half the gain, so the slope is
  // spread over the shortened length and the ramp still arrives at its target.
  m.advance(audio::SoundGain::kMaxRampFrames / 2);
  EXPECT_NEAR(m.gainOf(a_), 0.5f, 1e-6);
  m.advance(audio::SoundGain::kMaxRampFrames / 2);
  EXPECT_EQ(m.gainOf(a_), 0.0f);
}

TEST_F(MixerGain, NewRampStartsFromTheCurrentValue) {
  Mixer m(bank_);
  m.send(rampCmd(a_, 0.0f, 10));
  m.advance(240);
  EXPECT_NEAR(m.gainOf(a_), 0.5f, 1e-6);
  m.send(rampCmd(a_, 1.0f, 5));
  // Half of the new 240-frame ramp, from 0.5 to 1, gives 0.75. Starting from the old target 0
  // would give 0.5 here.
  m.advance(120);
  EXPECT_NEAR(m.gainOf(a_), 0.75f, 1e-6);
  m.advance(120);
  EXPECT_EQ(m.gainOf(a_), 1.0f);
}

TEST_F(MixerGain, ZeroOrNegativeMsIsAtOnce) {
  for (const int ms : {0, -5}) {
    Mixer m(bank_);
    m.send(rampCmd(a_, 0.3f, ms));
    // Advancing by 0 frames applies the queued commands without moving time, so a gain that needed
    // even one frame would show.
    m.advance(0);
    EXPECT_EQ(m.gainOf(a_), 0.3f) << ms;
  }
}

TEST_F(MixerGain, SetGainCancelsARamp) {
  Mixer m(bank_);
  m.send(playCmd(a_, 0));
  m.send(rampCmd(a_, 0.0f, 100));
  render(m, 100);
  m.send(gainCmd(a_, 0.3f));
  // The cancelled ramp had 4700 frames left; 10000 frames run well past where it would have ended.
  const std::vector<float> l = left(m, 10000);
  for (std::size_t k = 0; k < l.size(); ++k) {
    ASSERT_EQ(l[k], expectedOut(kLevel, 0.3f)) << "frame " << k;
  }
  EXPECT_EQ(m.gainOf(a_), 0.3f);
}

TEST_F(MixerGain, GainBelongsToTheSoundNowAndLater) {
  Mixer m(bank_);
  m.send(gainCmd(a_, 0.25f));
  m.advance(10);
  m.send(playCmd(a_));
  m.send(playCmd(b_));
  // The gain set before the sound played applies to its voice: 0.25 for a plus 1 for b.
  EXPECT_EQ(left(m, 1)[0], expectedOut(kLevel, 1.25));

  m.send(playCmd(a_));
  m.send(gainCmd(a_, 0.0f));
  EXPECT_EQ(left(m, 1)[0], expectedOut(kLevel)) << "both voices of a silenced, b untouched";
  EXPECT_EQ(m.voicesOf(a_), 2);
  EXPECT_EQ(m.gainOf(b_), 1.0f);
}

TEST_F(MixerGain, SilencedVoicesRunOnToTheirEnd) {
  Mixer m(bank_);
  m.send(playCmd(a_, 0, false, 4));
  m.send(rampCmd(a_, 0.0f, 1));
  // One frame short of the sample's end, so the voice must still be held and its notice must come
  // with the very next frame.
  const std::vector<float> l = left(m, 47999);
  EXPECT_EQ(l.back(), 0.0f);
  EXPECT_EQ(m.voicesOf(a_), 1);
  EXPECT_TRUE(drain(m).empty());
  render(m, 1);
  EXPECT_EQ(drain(m), (Notices{{a_, 4}}));
}

// A silenced voice is not mixed, only moved on: given its gain back, it goes on from the frame
// it would have reached, and meanwhile the output is exact silence.
TEST_F(MixerGain, ASilencedVoiceGoesOnWhereItWouldBe) {
  audio::SampleBank bank;
  // Each frame's value is its own index, so the output shows the position: a voice paused while
  // silent would resume at 0, not 1000.
  const eng::SoundId rising = bank.add(audio_test::makeSample(20000, [](int i) { return i; }));
  Mixer m(bank);
  m.send(playCmd(rising));
  m.send(gainCmd(rising, 0.0f));
  const std::vector<float> quiet = render(m, 1000);
  for (const float v : quiet) ASSERT_EQ(v, 0.0f);
  m.send(gainCmd(rising, 1.0f));
  const std::vector<float> back = render(m, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(back[2 * static_cast<std::size_t>(i)], expectedOut(1000 + i)) << "frame " << i;
  }
}

TEST_F(MixerGain, BadGainsAreMadeSafe) {
  Mixer m(bank_);
  const struct {
    float gain;
    float want;
  } cases[] = {{-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {1e9f, Mixer::kMaxGain}, {2.5f, 2.5f}};
  for (const auto& c : cases) {
    m.send(gainCmd(a_, c.gain));
    m.advance(0);
    EXPECT_EQ(m.gainOf(a_), c.want) << c.gain;
  }
  m.send(gainCmd(-1, 0.5f));
  // The size is one past the last valid id, and -1 above is one before the first.
  m.send(rampCmd(bank_.size(), 0.5f, 10));
  m.advance(1);  // unknown sounds: ignored, nothing breaks
  EXPECT_EQ(m.gainOf(-1), 0.0f);
}

}  // namespace
