// advance() against render(), and repeatability.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "audio/mixer.h"
#include "audio_test_util.h"

namespace {

using audio::Mixer;
using audio_test::drain;
using audio_test::Notices;
using audio_test::playCmd;
using audio_test::rampCmd;
using audio_test::render;

// A busy minute of play: short and long sounds, loops, stealing past the voice count,
// stops and fades, in blocks of changing size.
struct Script {
  audio::SampleBank bank;

  Script() {
    for (int i = 0; i < 12; ++i) {
      // Twelve mono sines from 300 to 11267 frames long. With the stereo sample below the bank
      // holds 13 sounds, the number that commandsAt wraps its ids by.
      bank.add(audio_test::sineSample(300 + 997 * i, 6000 + 1000 * i, 50.0 + 7 * i));
    }
    bank.add(audio_test::makeSample(
        777, [](int i) { return (i * 37) % 2000 - 1000; }, 2));
  }

  // Gives lengths from 1 to 1100, never 0: steps 0, 1 and 5 give 1, 264 and 216. As 263 and 1100
  // share no factor, every length comes up once in 1100 steps.
  static int blockAt(int step) { return 1 + (step * 263) % 1100; }

  // Depends on nothing but `step`, so mixers given the same steps get identical commands. The
  // cycles of 13 sounds and 9 cases share no factor, so each sound meets each case within 117
  // steps.
  static void commandsAt(int step, Mixer& m) {
    const auto sound = static_cast<eng::SoundId>(step % 13);
    const auto epoch = static_cast<std::uint32_t>(step);
    switch (step % 9) {
      case 0:
      case 1:
      case 2:
        // Within these three cases step % 3 is 0 just for case 0, which plays at priority 10; the
        // other two alternate between 0 and 1.
        m.send(playCmd(sound, step % 3 == 0 ? 10 : step % 2, false, epoch));
        m.send(playCmd((sound + 5) % 13, 0, false, epoch));
        break;
      case 3:
        m.send(playCmd(sound, 1, true, epoch));
        break;
      case 4:
        // Step 13, for example, ramps sound 0 to gain 0.3 over 14 ms. Every fourth step value
        // gives a ramp to silence.
        m.send(rampCmd(sound, static_cast<float>(step % 4) * 0.3f, 1 + step % 40));
        break;
      case 5:
        if (step % 45 == 5) m.send(audio_test::stopCmd(sound));
        break;
      case 6:
        // Together with step % 9 == 6 this holds once in 1800 steps: at 6 and 1806 in a run of
        // 2500.
        if (step % 200 == 6) m.send(audio_test::stopAllCmd());
        m.send(audio_test::gainCmd(sound, 1.0f));
        break;
      default:
        // Forty plays over 13 sounds start each at least three times in one step, to press against
        // the voice count.
        for (int i = 0; i < 40; ++i) m.send(playCmd((sound + i) % 13, step % 11 == 0 ? 10 : 0));
        break;
    }
  }

  // Runs the script; `step` moves the mixer on by one block.
  void run(Mixer& m, int steps, const std::function<void(Mixer&, int)>& step) const {
    for (int s = 0; s < steps; ++s) {
      // Commands go in before the block, so they apply from its first frame.
      commandsAt(s, m);
      step(m, blockAt(s));
    }
  }
};

TEST(MixerAdvance, SameNoticesAtTheSameMomentsAsRender) {
  const Script script;
  Mixer rendered(script.bank);
  Mixer advanced(script.bank);
  int steals = 0;
  int ends = 0;
  for (int s = 0; s < 2500; ++s) {
    Script::commandsAt(s, rendered);
    Script::commandsAt(s, advanced);
    const int block = Script::blockAt(s);
    render(rendered, block);
    advanced.advance(block);
    const Notices a = drain(rendered);
    // Draining both mixers at every step pins a notice to the block it arrived in; comparing once
    // at the end would miss one that came early or late.
    ASSERT_EQ(a, drain(advanced)) << "step " << s;
    ASSERT_EQ(rendered.activeVoices(), advanced.activeVoices()) << "step " << s;
    for (eng::SoundId id = 0; id < script.bank.size(); ++id) {
      ASSERT_EQ(rendered.voicesOf(id), advanced.voicesOf(id)) << "step " << s;
      // Compared exactly: advance() must step a ramp through the same float values as render(),
      // not merely end near them.
      ASSERT_EQ(rendered.gainOf(id), advanced.gainOf(id)) << "step " << s;
    }
    // Counts the steps that end with every voice busy, not the steals themselves.
    steals += rendered.activeVoices() == rendered.voiceCount() ? 1 : 0;
    ends += static_cast<int>(a.size());
  }
  // The script must really reach the cases it is meant to cover.
  EXPECT_GT(steals, 100);
  EXPECT_GT(ends, 1000);
  EXPECT_EQ(rendered.droppedNotices(), 0u);
}

std::vector<float> renderScript(const Script& script, int steps, int split) {
  Mixer m(script.bank);
  std::vector<float> all;
  script.run(m, steps, [&](Mixer& mixer, int block) {
    // The block in `split` pieces: no command lands in between.
    for (int p = 0; p < split; ++p) {
      // The differences add up to `block` whatever the rounding: 1100 in three gives 366, 367 and
      // 367. A block of 1 gives 0, 0 and 1, so rendering zero frames is covered too.
      const int n = block * (p + 1) / split - block * p / split;
      const std::vector<float> out = render(mixer, n);
      all.insert(all.end(), out.begin(), out.end());
    }
  });
  return all;
}

TEST(MixerDeterminism, SameCommandsSameSamplesInAnyBlockSplit) {
  const Script script;
  const std::vector<float> a = renderScript(script, 400, 1);
  const std::vector<float> b = renderScript(script, 400, 1);
  const std::vector<float> c = renderScript(script, 400, 3);
  // The sizes must match first, as memcmp reads a.size() floats from both buffers.
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), c.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(a.data(), c.data(), a.size() * sizeof(float)), 0);
  // Silent renders would also match each other, so the comparison counts only if something was
  // heard.
  float peak = 0.0f;
  for (float x : a) peak = std::max(peak, std::fabs(x));
  EXPECT_GT(peak, 0.1f) << "the script must make sound";
}

TEST(MixerDeterminism, Int16MatchesTheFloatRenderAcrossChunks) {
  audio::SampleBank bank;
  bank.add(audio_test::sineSample(20000, 30000, 123.4));
  Mixer f(bank);
  Mixer i(bank);
  for (Mixer* m : {&f, &i}) {
    m->send(playCmd(0, 0, true));
    m->send(rampCmd(0, 0.2f, 200));
  }
  // Three whole chunks and a partial one, so the ramp and the loop must carry on across chunk
  // borders.
  const int frames = 3 * Mixer::kChunkFrames + 123;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * 2);
  i.renderInt16(pcm.data(), frames);
  const std::vector<float> out = render(f, frames);
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Rounding to the nearest integer is off by at most 0.5; the rest allows for float error in
    // the scaling.
    ASSERT_NEAR(pcm[k], out[k] * 32768.0f, 0.5f + 1e-3f) << "value " << k;
  }
}

}  // namespace
