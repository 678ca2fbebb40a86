// Voices: starting, ending, looping, stopping, stealing, and the two queues.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/mixer.h"
#include "audio_test_util.h"

namespace {

using audio::Mixer;
using audio_test::drain;
using audio_test::expectedOut;
using audio_test::Notices;
using audio_test::playCmd;
using audio_test::render;

class MixerVoices : public testing::Test {
 protected:
  MixerVoices() {
    once_ = bank_.add(audio_test::constantSample(1000, 8192));
    // Frame i holds 8 * (i + 1): every position of the loop is recognisable.
    ramp_ = bank_.add(audio_test::makeSample(100, [](int i) { return 8 * (i + 1); }));
    audio::Sample stereo{2, 50, {}};
    for (int i = 0; i < stereo.frames; ++i) stereo.data.insert(stereo.data.end(), {1000, -3000});
    stereo_ = bank_.add(std::move(stereo));
    empty_ = bank_.add(audio::Sample{1, 0, {}});
  }

  audio::SampleBank bank_;
  eng::SoundId once_ = 0, ramp_ = 0, stereo_ = 0, empty_ = 0;
};

// The notice comes in the block that plays the sample's last frame, whatever the block size.
class MixerEnd : public MixerVoices, public testing::WithParamInterface<int> {};

TEST_P(MixerEnd, OneNoticeInTheBlockOfTheLastFrame) {
  const int block = GetParam();
  Mixer m(bank_);
  m.send(playCmd(once_, 1, false, 7));
  int rendered = 0;
  Notices all;
  int endedAfter = -1;
  while (rendered < 3000) {
    const std::vector<float> out = render(m, block);
    for (int i = 0; i < block; ++i) {
      const float want = rendered + i < 1000 ? expectedOut(8192) : 0.0f;
      ASSERT_EQ(out[2 * static_cast<std::size_t>(i)], want) << "frame " << rendered + i;
    }
    rendered += block;
    const Notices got = drain(m);
    if (!got.empty() && endedAfter < 0) endedAfter = rendered;
    all.insert(all.end(), got.begin(), got.end());
  }
  EXPECT_EQ(all, (Notices{{once_, 7}}));
  // The first block boundary at or past frame 1000.
  EXPECT_EQ(endedAfter, (1000 + block - 1) / block * block);
  EXPECT_EQ(m.activeVoices(), 0);
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, MixerEnd, testing::Values(1, 7, 256, 999, 1000, 1001, 4096));

TEST_F(MixerVoices, MonoGoesToBothChannelsStereoAsItIs) {
  Mixer m(bank_);
  m.send(playCmd(once_));
  std::vector<float> out = render(m, 10);
  EXPECT_EQ(out[0], expectedOut(8192));
  EXPECT_EQ(out[1], expectedOut(8192));
  Mixer n(bank_);
  n.send(playCmd(stereo_));
  out = render(n, 10);
  EXPECT_EQ(out[0], expectedOut(1000));
  EXPECT_EQ(out[1], expectedOut(-3000));
}

TEST_F(MixerVoices, LoopWrapsSeamlesslyAndNeverEnds) {
  Mixer m(bank_);
  m.send(playCmd(ramp_, 0, true, 3));
  int frame = 0;
  for (int call = 0; call < 40; ++call) {
    const int block = 37 + call % 5 * 20;  // block edges fall everywhere in the loop
    const std::vector<float> out = render(m, block);
    for (int i = 0; i < block; ++i, ++frame) {
      const float got = out[2 * static_cast<std::size_t>(i)];
      const float want = expectedOut(8 * (frame % 100 + 1));
      if (frame < audio::kFadeFrames) {  // the loop starts mid-waveform, so it fades in
        ASSERT_NEAR(got, want * audio::kFade.in[frame], 1e-7f) << "frame " << frame;
      } else {
        ASSERT_EQ(got, want) << "frame " << frame;
      }
    }
  }
  m.advance(48000 * 60);
  EXPECT_TRUE(drain(m).empty());
  EXPECT_EQ(m.voicesOf(ramp_), 1);
}

TEST_F(MixerVoices, StopAndStopAllSendNoNotice) {
  Mixer m(bank_);
  m.send(playCmd(once_));
  m.send(playCmd(once_));
  m.send(playCmd(ramp_, 0, true));
  render(m, 10);
  EXPECT_EQ(m.voicesOf(once_), 2);

  m.send(audio_test::stopCmd(once_));
  render(m, audio::kFadeFrames);  // the stopped voices fade out
  EXPECT_EQ(m.voicesOf(once_), 0);
  EXPECT_EQ(m.voicesOf(ramp_), 1);
  std::vector<float> out = render(m, 10);
  EXPECT_EQ(out[0], expectedOut(8 * ((10 + audio::kFadeFrames) % 100 + 1)))
      << "only the loop is left";

  m.send(audio_test::stopAllCmd());
  render(m, audio::kFadeFrames);
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_EQ(m.fadingTails(), 0);
  out = render(m, 10);
  for (float x : out) ASSERT_EQ(x, 0.0f);
  render(m, 2000);
  EXPECT_TRUE(drain(m).empty());
}

TEST_F(MixerVoices, SoundsThatCannotStartEndAtOnce) {
  Mixer m(bank_);
  m.send(playCmd(empty_, 0, true, 1));
  m.send(playCmd(bank_.size(), 0, false, 2));
  m.send(playCmd(eng::kNoSound, 0, false, 3));
  m.advance(0);
  EXPECT_EQ(drain(m), (Notices{{empty_, 1}, {bank_.size(), 2}, {eng::kNoSound, 3}}));
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST_F(MixerVoices, FullCommandQueueDropsAndCounts) {
  Mixer m(bank_);
  const int sent = static_cast<int>(Mixer::kQueueCapacity) + 3;
  for (int i = 0; i < sent; ++i) {
    m.send(audio_test::gainCmd(once_, static_cast<float>(i) / 8192.0f));
  }
  EXPECT_EQ(m.droppedCommands(), 3u);
  m.advance(1);
  EXPECT_EQ(m.gainOf(once_), static_cast<float>(Mixer::kQueueCapacity - 1) / 8192.0f)
      << "the last command that fitted was applied";
}

TEST_F(MixerVoices, FullNoticeQueueDropsAndCounts) {
  Mixer m(bank_);
  // Every voice taken at the top priority, then plays that are all refused.
  for (int i = 0; i < m.voiceCount(); ++i) m.send(playCmd(ramp_, 10, true));
  const int refused = static_cast<int>(Mixer::kQueueCapacity) + 50;
  for (int i = 0; i < refused; ++i) {
    m.send(playCmd(once_, 0, false, static_cast<std::uint32_t>(i)));
    if (i % 1000 == 999) m.advance(1);  // keep the command queue from filling
  }
  m.advance(1);
  EXPECT_EQ(m.droppedCommands(), 0u);
  EXPECT_EQ(m.droppedNotices(), 50u);
  const Notices got = drain(m);
  ASSERT_EQ(got.size(), Mixer::kQueueCapacity);
  EXPECT_EQ(got.front(), std::make_pair(once_, 0u));
  EXPECT_EQ(got.back(), std::make_pair(once_, static_cast<std::uint32_t>(got.size() - 1)));
}

// Stealing. The voices play the looping sample unless `once` says otherwise; the epoch tells
// the voices apart.
struct StealCase {
  const char* name;
  std::vector<int> priorities;  // of the voices, in the order they start
  int newPriority;
  int stolen;  // index into `priorities` of the voice that must go; -1: the new sound is refused
  std::vector<bool> once = {};  // per voice: played once (the rest loop)
};

class MixerSteal : public MixerVoices, public testing::WithParamInterface<StealCase> {};

TEST_P(MixerSteal, TakesTheLowestPriorityNotAboveOldestFirst) {
  const StealCase& c = GetParam();
  Mixer m(bank_, 1);
  ASSERT_EQ(m.voiceCount(), Mixer::kMinVoices);
  ASSERT_EQ(static_cast<int>(c.priorities.size()), m.voiceCount());
  const auto once = [&c](std::size_t i) { return i < c.once.size() && c.once[i]; };
  for (std::size_t i = 0; i < c.priorities.size(); ++i) {
    m.send(
        playCmd(once(i) ? once_ : ramp_, c.priorities[i], !once(i), static_cast<std::uint32_t>(i)));
  }
  m.advance(10);
  ASSERT_TRUE(drain(m).empty());

  m.send(playCmd(once_, c.newPriority, false, 1000));
  m.advance(0);
  if (c.stolen < 0) {
    EXPECT_EQ(drain(m), (Notices{{once_, 1000}}));
    EXPECT_EQ(m.voicesOf(once_), 0);
  } else {
    const auto i = static_cast<std::size_t>(c.stolen);
    EXPECT_EQ(drain(m), (Notices{{once(i) ? once_ : ramp_, static_cast<std::uint32_t>(i)}}));
    EXPECT_EQ(
        m.voicesOf(once_),
        1 + static_cast<int>(std::count(c.once.begin(), c.once.end(), true)) - (once(i) ? 1 : 0));
  }
  EXPECT_EQ(m.activeVoices(), m.voiceCount());
}

std::vector<int> prioritiesOf(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> p;
  for (const auto& [count, priority] : runs) p.insert(p.end(), count, priority);
  return p;
}

// Runs of {count, played once?}.
std::vector<bool> onceOf(std::initializer_list<std::pair<int, bool>> runs) {
  std::vector<bool> v;
  for (const auto& [count, once] : runs) v.insert(v.end(), count, once);
  return v;
}

const StealCase kSteals[] = {
    {"OldestOfEquals", prioritiesOf({{48, 1}}), 1, 0},
    {"LowestBeforeOldest", prioritiesOf({{20, 1}, {10, 0}, {18, 1}}), 1, 20},
    {"LowestEvenForTheTop", prioritiesOf({{5, 10}, {3, 1}, {40, 10}}), 10, 5},
    {"ZeroTakesOnlyZero", prioritiesOf({{30, 1}, {1, 0}, {17, 10}}), 0, 30},
    {"NothingNotAbove", prioritiesOf({{24, 10}, {24, 1}}), 0, -1},
    {"AllHigher", prioritiesOf({{48, 10}}), 1, -1},
    // A backing loop is the last of its priority to go: the oldest sound played once goes.
    {"LoopsLastAmongEquals", prioritiesOf({{48, 1}}), 1, 3, onceOf({{3, false}, {45, true}})},
    {"LoopsLastForTheTopToo", prioritiesOf({{48, 1}}), 10, 47, onceOf({{47, false}, {1, true}})},
    {"OldestLoopWhenAllLoop", prioritiesOf({{48, 1}}), 1, 0, onceOf({{48, false}})},
    {"ALowerLoopStillGoesFirst", prioritiesOf({{2, 0}, {46, 1}}), 1, 0,
     onceOf({{2, false}, {46, true}})},
};

INSTANTIATE_TEST_SUITE_P(Cases, MixerSteal, testing::ValuesIn(kSteals),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Age, not slot: a voice that took over the oldest's slot is now the youngest.
TEST_F(MixerVoices, StealingFollowsStartOrderNotSlots) {
  Mixer m(bank_, Mixer::kMinVoices);
  for (int i = 0; i < m.voiceCount(); ++i) {
    m.send(playCmd(ramp_, 0, true, static_cast<std::uint32_t>(i)));
  }
  m.advance(1);
  for (std::uint32_t i = 0; i < 60; ++i) m.send(playCmd(ramp_, 0, true, 100 + i));
  m.advance(0);
  Notices want;
  for (std::uint32_t i = 0; i < 48; ++i) want.emplace_back(ramp_, i);
  for (std::uint32_t i = 0; i < 12; ++i) want.emplace_back(ramp_, 100 + i);
  EXPECT_EQ(drain(m), want);
}

}  // namespace
