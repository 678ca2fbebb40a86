// The master stage: fixed gain, limiter and soft clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/limiter.h"
#include "audio/mixer.h"
#include "audio_test_util.h"

namespace {

using audio::Mixer;
using audio_test::expectedOut;
using audio_test::gainCmd;
using audio_test::playCmd;
using audio_test::render;

// Looks at both channels, since the samples are interleaved, and gives 0 for an empty block.
float peakOf(const std::vector<float>& v) {
  float p = 0.0f;
  for (float x : v) p = std::max(p, std::fabs(x));
  return p;
}

class MixerMaster : public testing::Test {
 protected:
  MixerMaster() {
    sine_ = bank_.add(audio_test::sineSample(48000, 32767, 96.0));  // 500 Hz, full scale
    // A period of 40 frames, 20 high and 20 low; 4800 frames make a sound of 0.1 s.
    square_ =
        bank_.add(audio_test::makeSample(4800, [](int i) { return i % 40 < 20 ? 32767 : -32768; }));
  }

  audio::SampleBank bank_;
  eng::SoundId sine_ = 0, square_ = 0;
};

TEST_F(MixerMaster, SingleVoiceAtNormalLevelPassesUntouched) {
  const auto& s = bank_.sample(sine_);
  for (const float gain : {1.0f, 0.1f}) {
    Mixer m(bank_);
    m.send(gainCmd(sine_, gain));
    m.send(playCmd(sine_));
    // 4800 frames are 50 whole periods of the sine, so the peak checked below is sure to be in the
    // block.
    const std::vector<float> out = render(m, 4800);
    for (int i = 0; i < 4800; ++i) {
      const float want = expectedOut(s.data[static_cast<std::size_t>(i)], gain);
      ASSERT_NEAR(out[2 * static_cast<std::size_t>(i)], want, 1e-6) << gain << " frame " << i;
    }
    EXPECT_NEAR(peakOf(out), 0.5f * gain, 1e-3);
  }
}

TEST_F(MixerMaster, SixtyFourFullScaleVoicesStayBelowFullScale) {
  for (const float gain : {1.0f, Mixer::kMaxGain}) {
    Mixer m(bank_);
    m.send(gainCmd(sine_, gain));
    m.send(gainCmd(square_, gain));
    // 32 sines and 32 squares. They loop because the square's 4800 frames would otherwise run out
    // half way through the 9600 rendered.
    for (int i = 0; i < 64; ++i) m.send(playCmd(i % 2 == 0 ? sine_ : square_, 0, true));
    const std::vector<float> out = render(m, 9600);
    const float peak = peakOf(out);
    EXPECT_LT(peak, 1.0f) << gain;
    EXPECT_GT(peak, 0.8f) << "limited, not muted";

    std::vector<std::int16_t> pcm(9600 * 2);
    // Carries on with the same mixer and voices, so the 16-bit output is checked under the same
    // load.
    m.renderInt16(pcm.data(), 9600);
    const auto [lo, hi] = std::minmax_element(pcm.begin(), pcm.end());
    EXPECT_LT(*hi, 32767);
    EXPECT_GT(*lo, -32767);
  }
}

TEST_F(MixerMaster, LevelComesBackAfterALoudBurst) {
  for (const bool skipped : {false, true}) {
    Mixer m(bank_);
    for (int i = 0; i < 64; ++i) m.send(playCmd(square_));  // 0.1 s, then silence
    // Plays the squares to their last frame. No voice is left, so whatever holds the next sound
    // down is the limiter's own state.
    render(m, 4800);
    EXPECT_EQ(m.activeVoices(), 0);
    m.send(gainCmd(sine_, 0.5f));
    m.send(playCmd(sine_));
    // 96 frames are one full period of the sine, so a short block is enough to see its peak.
    const std::vector<float> early = render(m, 96);
    // ~0.9 s, far past the release; advance() must let the limiter recover as well.
    const int wait = 48000 - 2 * 96 - 4800;
    if (skipped) {
      m.advance(wait);
    } else {
      render(m, wait);
    }
    const std::vector<float> late = render(m, 96);
    EXPECT_LT(peakOf(early), 0.5f * 0.5f * 0.95f) << "still held down just after the burst";
    EXPECT_NEAR(peakOf(late), 0.5f * 0.5f, 1e-3) << (skipped ? "advance" : "render");
  }
}

TEST(SoftClip, IdentityToTheKneeThenBendsBelowFullScale) {
  for (const float x : {0.0f, 0.25f, -0.5f, audio::Limiter::kKnee, -audio::Limiter::kKnee}) {
    EXPECT_EQ(audio::softClip(x), x);
  }
  // Starting from the knee makes the first step check that the curve does not drop where the bend
  // begins.
  float last = audio::Limiter::kKnee;
  // Begins just above the knee, because at the knee the result equals the input and the strict
  // comparison with x would fail.
  for (float x = audio::Limiter::kKnee + 0.01f; x < 100.0f; x *= 1.1f) {
    const float y = audio::softClip(x);
    ASSERT_GT(y, last) << x;
    ASSERT_LT(y, 1.0f) << x;
    ASSERT_LT(y, x) << x;
    ASSERT_EQ(audio::softClip(-x), -y);
    last = y;
  }
}

}  // namespace
