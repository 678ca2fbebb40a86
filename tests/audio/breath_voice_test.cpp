// The synthesised voices in the mixer: a note is the same samples whatever came before it in
// the mixer and however its rendering is split (a take's export, in a mixer of its own, and
// its replay in the game are the same sound), and a new variant is a new performance; a note
// its sound's gain silences is not made but keeps its time; a looped one plays a new note each
// round; once every note has gone the mix is exactly silent; and the arithmetic the voices are
// built with is the usual functions' to the last few bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/pad_voices.h"
#include "audio/exact_math.h"
#include "audio/mixer.h"
#include "audio_test_util.h"

namespace {

using audio::Mixer;
using audio_test::drain;
using audio_test::playCmd;

eng::AudioCommand playVariant(eng::SoundId sound, std::uint32_t variant, bool loop = false) {
  eng::AudioCommand c = playCmd(sound, 1, loop);
  c.variant = variant;
  return c;
}

// Two pads (a high and a low one) and a plain sample.
struct Bank {
  audio::SampleBank bank;
  eng::SoundId high = 0, low = 0, sample = 0;
  Bank() {
    high = bank.addVoice(assets::voiceRecipe(12));  // c1
    low = bank.addVoice(assets::voiceRecipe(23));   // d6
    sample = bank.add(audio_test::sineSample(30000, 9000, 57.0));
  }
};

// `frames` of `m`, in blocks of the given sizes in turn.
std::vector<float> renderIn(Mixer& m, int frames, const std::vector<int>& blocks) {
  std::vector<float> out;
  for (std::size_t k = 0; static_cast<int>(out.size() / 2) < frames; ++k) {
    const int n = std::min(blocks[k % blocks.size()], frames - static_cast<int>(out.size() / 2));
    const std::vector<float> b = audio_test::render(m, n);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

TEST(BreathVoices, ANoteIsItsOwnWhateverCameBeforeAndHoweverItIsRendered) {
  const Bank b;
  constexpr int kFrames = 48000 * 2;
  Mixer fresh(b.bank);
  fresh.send(playVariant(b.low, 5));
  const std::vector<float> alone = renderIn(fresh, kFrames, {256});

  // A mixer that has played, stolen and cut other notes (of this very pad too) and waited
  // until they were gone, rendered in odd blocks.
  Mixer used(b.bank, Mixer::kMinVoices);
  for (int i = 0; i < 60; ++i) used.send(playVariant(i % 2 == 0 ? b.low : b.high, 100 + i));
  used.send(playCmd(b.sample, 1, true));
  renderIn(used, 30000, {300});
  used.send(audio_test::stopAllCmd());
  renderIn(used, 4800, {77});
  used.send(playVariant(b.low, 5));
  const std::vector<float> after = renderIn(used, kFrames, {1, 37, 255, 1100, 64});
  ASSERT_EQ(after.size(), alone.size());
  EXPECT_EQ(std::memcmp(after.data(), alone.data(), alone.size() * sizeof(float)), 0);

  Mixer other(b.bank);
  other.send(playVariant(b.low, 6));
  const std::vector<float> next = renderIn(other, kFrames, {256});
  std::size_t same = 0;
  for (std::size_t i = 0; i < next.size(); ++i) same += next[i] == alone[i] ? 1 : 0;
  EXPECT_LT(same, next.size() / 100) << "another variant is another performance";
}

TEST(BreathVoices, ANoteItsGainSilencesIsNotMadeButKeepsItsTime) {
  const Bank b;
  const int length = b.bank.sample(b.low).frames;
  for (const bool advance : {false, true}) {
    SCOPED_TRACE(advance ? "advanced" : "rendered");
    Mixer m(b.bank);
    m.send(playVariant(b.low, 1));
    m.send(audio_test::rampCmd(b.low, 0.0f, 20));  // 960 frames
    const std::vector<float> fading = audio_test::render(m, 2000);
    EXPECT_GT(std::fabs(fading[2 * 500]) + std::fabs(fading[2 * 501]), 0.0f);
    // Its breath is out of its colour's filter as many frames after as the filter has taps.
    for (std::size_t i = 2 * (960 + audio::kBreathBusTaps); i < fading.size(); ++i)
      ASSERT_EQ(fading[i], 0.0f) << i;
    int done = 2000;
    while (done + 1000 < length) {
      if (advance) {
        m.advance(1000);
      } else {
        const std::vector<float> quiet = audio_test::render(m, 1000);
        for (const float v : quiet) ASSERT_EQ(v, 0.0f);
      }
      done += 1000;
      ASSERT_TRUE(drain(m).empty()) << "ended early, at " << done;
    }
    audio_test::render(m, length - done - 1);
    EXPECT_TRUE(drain(m).empty());
    audio_test::render(m, 1);
    EXPECT_EQ(drain(m).size(), 1u) << "ends on its last frame";
  }
}

TEST(BreathVoices, ALoopedVoicePlaysANewNoteEachRound) {
  const Bank b;
  const int length = b.bank.sample(b.high).frames;
  Mixer m(b.bank);
  m.send(playVariant(b.high, 40, true));
  const std::vector<float> first = audio_test::render(m, length);
  const std::vector<float> second = audio_test::render(m, length);
  EXPECT_TRUE(drain(m).empty());
  EXPECT_EQ(m.activeVoices(), 1);
  // The second round is a note of its own, and starts from silence as the first did.
  EXPECT_EQ(second[0], 0.0f);
  EXPECT_NE(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  double loud = 0.0;
  for (std::size_t i = 2 * 48000; i < 2 * 96000; ++i) loud = std::max(loud, double{second[i]});
  EXPECT_GT(loud, 0.05);
}

TEST(BreathVoices, OnceEveryNoteHasGoneTheMixIsExactlySilent) {
  const Bank b;
  Mixer m(b.bank);
  m.send(playVariant(b.high, 2));
  m.send(playVariant(b.low, 3));
  audio_test::render(m, 24000);
  m.send(audio_test::stopAllCmd());
  // The cut notes fade over 4 ms; their breath's filter then empties in as many frames as it
  // has taps.
  const std::vector<float> after =
      audio_test::render(m, audio::kFadeFrames + audio::kBreathBusTaps + 400);
  EXPECT_GT(std::fabs(after[0]), 0.0f);
  for (std::size_t i = 2 * (audio::kFadeFrames + audio::kBreathBusTaps); i < after.size(); ++i)
    ASSERT_EQ(after[i], 0.0f) << "frame " << i / 2;
  EXPECT_EQ(m.fadingTails(), 0);
}

TEST(BreathVoices, ExactArithmeticIsTheUsualFunctionsToTheLastFewBits) {
  for (double x = -40.0; x <= 40.0; x += 0.0137) {
    EXPECT_NEAR(audio::exact::exp2(x), std::exp2(x), 1e-14 * std::exp2(x)) << x;
    EXPECT_NEAR(audio::exact::sinTurns(x), std::sin(2.0 * M_PI * x), 1e-13) << x;
    EXPECT_NEAR(audio::exact::cosTurns(x), std::cos(2.0 * M_PI * x), 1e-13) << x;
    EXPECT_NEAR(audio::exact::fromCents(x * 10.0), std::pow(2.0, x / 120.0),
                1e-12 * std::pow(2.0, x / 120.0))  // a short series within two semitones
        << x;
    const double y = std::exp2(x / 4.0);
    EXPECT_NEAR(audio::exact::log2(y), std::log2(y), 1e-13) << y;
  }
  static_assert(audio::exact::exp2(10.0) == 1024.0);
  static_assert(audio::exact::sinTurns(0.0) == 0.0);
}

}  // namespace
