// No clicks at a cut: every way of ending a voice that still sounds (a stop, stop all, a sound
// started again over itself, a stolen voice, a loop's stop and a switch to another loop) is
// measured with the game's own sounds, by the burst meter (burst_meter.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assets/asset_files.h"
#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "audio_test_util.h"
#include "burst_meter.h"
#include "shell/game.h"

namespace {

using audio::Mixer;
using audio_test::BurstMeter;
using eng::AudioCommand;

constexpr int kBlock = 800;  // the headless runner's frame of samples
constexpr double kTargetDb = 3.0;

const audio::SampleBank& gameSounds() {
  static const audio::SampleBank bank = [] {
    audio::SampleBank b;
    std::string error;
    if (!b.load(asset_test::kAssetDir, game::soundNameList(), &error)) ADD_FAILURE() << error;
    return b;
  }();
  return bank;
}

eng::SoundId snd(const std::string& name) {
  const std::vector<std::string> names = game::soundNameList();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<eng::SoundId>(i);
  ADD_FAILURE() << "no sound " << name;
  return 0;
}

struct Timed {
  int frame;
  AudioCommand cmd;
};

// One cut: what sounds before it, the commands that cut, and what the cut starts afresh.
struct Cut {
  std::string name;
  std::vector<Timed> before;
  std::vector<AudioCommand> cut;    // at cutFrame
  std::vector<AudioCommand> fresh;  // at cutFrame, after `cut`
  int cutFrame = 0;
  // The new voice starts from silence with an attack of its own (a pad's breath), which is the
  // sound's to shape, not the cut's: only the cut voices are held to the target then.
  bool freshAttack = false;
};

// Renders the commands in blocks of kBlock, each command at the start of its frame's block.
std::vector<float> renderTimed(std::vector<Timed> cmds, int frames, int voices) {
  Mixer m(gameSounds(), voices);
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  std::size_t next = 0;
  std::stable_sort(cmds.begin(), cmds.end(),
                   [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
  for (int at = 0; at < frames; at += kBlock) {
    for (; next < cmds.size() && cmds[next].frame <= at; ++next) m.send(cmds[next].cmd);
    m.render(out.data() + static_cast<std::ptrdiff_t>(at) * 2, std::min(kBlock, frames - at));
  }
  return out;
}

struct Measured {
  BurstMeter::Reading cutOnly;  // the voices the cut ends, against the whole mix
  BurstMeter::Reading whole;    // the whole mix, new voices included
};

Measured measure(const Cut& c, int voices = Mixer::kDefaultVoices) {
  const int frames = c.cutFrame + BurstMeter::kRate / 5;
  std::vector<Timed> all = c.before;
  for (const AudioCommand& cmd : c.cut) all.push_back({c.cutFrame, cmd});
  std::vector<Timed> freshOnly;
  for (const AudioCommand& cmd : c.fresh) {
    all.push_back({c.cutFrame, cmd});
    freshOnly.push_back({c.cutFrame, cmd});
  }
  const std::vector<float> whole = renderTimed(all, frames, voices);
  // Mixing adds, and nothing here comes near the limiter's knee: the difference is exactly
  // what the voices that were cut contributed.
  const std::vector<float> alone = renderTimed(freshOnly, frames, voices);
  std::vector<float> ended(whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) ended[i] = whole[i] - alone[i];
  return {BurstMeter::read(ended, whole, c.cutFrame), BurstMeter::read(whole, c.cutFrame)};
}

int atMs(int ms) {
  return ms * 48 / kBlock * kBlock;
}

using audio_test::gainCmd;
using audio_test::playCmd;
using audio_test::rampCmd;
using audio_test::stopAllCmd;
using audio_test::stopCmd;

std::string ahat(int k) {
  return "snd_ahat_" + std::to_string(k);
}

std::vector<Cut> cuts() {
  std::vector<Cut> out;
  out.push_back({"stop_pad_note",
                 {{0, playCmd(snd("snd_a3"), 1)}},
                 {stopCmd(snd("snd_a3"))},
                 {},
                 atMs(1000)});
  out.push_back({"stop_all",
                 {{0, playCmd(snd("snd_ahat_3"), 1, true)}, {0, playCmd(snd("snd_c2"), 1)}},
                 {stopAllCmd()},
                 {},
                 atMs(1500)});
  for (int k = 1; k <= 7; ++k) {
    out.push_back({"loop_stop_" + std::to_string(k),
                   {{0, playCmd(snd(ahat(k)), 10, true)}},
                   {stopCmd(snd(ahat(k)))},
                   {},
                   atMs(1700 + 130 * k)});
    out.push_back({"loop_switch_" + std::to_string(k) + "_" + std::to_string(k + 1),
                   {{0, playCmd(snd(ahat(k)), 1, true)}},
                   {stopCmd(snd(ahat(k)))},
                   {playCmd(snd(ahat(k + 1)), 1, true)},
                   atMs(1900 + 110 * k)});
  }
  // A pad pressed again while its release fades: stop, full gain, play, as the pad does.
  for (int i = 1; i <= 16; ++i) {
    const eng::SoundId b2 = snd("snd_b2");
    const int release = atMs(600);
    out.push_back({"pad_again_" + std::to_string(20 * i) + "ms_into_release",
                   {{0, playCmd(b2, 1)}, {release, rampCmd(b2, 0.0f, 500)}},
                   {stopCmd(b2)},
                   {gainCmd(b2, 1.0f), playCmd(b2, 1)},
                   release + atMs(20 * i),
                   true});
  }
  return out;
}

// A voice taken by a new sound when every voice is busy: every voice loops, so the oldest
// loop goes, a sounding one; the others are held at gain 0.
Cut steal() {
  const eng::SoundId quiet = snd("snd_ahat_9");
  Cut c{"steal",
        {{0, playCmd(snd("snd_ahat_4"), 1, true)}, {0, gainCmd(quiet, 0.0f)}},
        {},
        {},
        atMs(2220)};  // where a hard stop of this loop clicks (loop_stop_4)
  for (int i = 1; i < Mixer::kMinVoices; ++i) c.before.push_back({0, playCmd(quiet, 1, true)});
  c.fresh = {gainCmd(quiet, 0.0f), playCmd(quiet, 1, true)};
  return c;
}

// What a stop without a fade would have made of the same sound: it drops to 0 at the cut.
BurstMeter::Reading hardCut(const Cut& c) {
  std::vector<float> mix =
      renderTimed(c.before, c.cutFrame + BurstMeter::kRate / 5, Mixer::kDefaultVoices);
  std::fill(mix.begin() + static_cast<std::ptrdiff_t>(c.cutFrame) * 2, mix.end(), 0.0f);
  return BurstMeter::read(mix, c.cutFrame);
}

void print(const std::string& name, const Measured& m) {
  std::printf("%-30s cut %+6.1f dB  whole mix %+6.1f dB\n", name.c_str(), m.cutOnly.overDb(),
              m.whole.overDb());
}

TEST(MixerCuts, NoCutBurstsOverTheSoundAroundIt) {
  ASSERT_GT(gameSounds().size(), 0);
  for (const Cut& c : cuts()) {
    const Measured m = measure(c);
    print(c.name, m);
    EXPECT_LE(m.cutOnly.overDb(), kTargetDb) << c.name;
    if (!c.freshAttack) {
      EXPECT_LE(m.whole.overDb(), kTargetDb) << c.name;
    }
  }
  const Cut s = steal();
  const Measured m = measure(s, Mixer::kMinVoices);
  print(s.name, m);
  EXPECT_LE(m.cutOnly.overDb(), kTargetDb);
}

// The meter hears the clicks it is there for: the same loops dropped to silence at the same
// points click loudly (a cut that happens to fall near a zero crossing may not).
TEST(MixerCuts, TheMeterCatchesAHardCut) {
  ASSERT_GT(gameSounds().size(), 0);
  double loudest = -100;
  int clicked = 0, stops = 0;
  for (const Cut& c : cuts()) {
    if (c.name.rfind("loop_stop_", 0) != 0) continue;
    const double db = hardCut(c).overDb();
    std::printf("%-30s hard cut %+6.1f dB\n", c.name.c_str(), db);
    loudest = std::max(loudest, db);
    ++stops;
    if (db > kTargetDb) ++clicked;
  }
  EXPECT_GE(loudest, 10.0);
  EXPECT_GE(clicked, stops / 2);
}

// A small fixture of its own: a steady tone over a faint hiss, stopped mid-cycle at its peak.
TEST(MixerCuts, AToneStoppedAtItsPeakFadesWithoutAClick) {
  audio::SampleBank bank;
  std::uint32_t seed = 12345;
  const eng::SoundId tone = bank.add(audio_test::makeSample(48000, [&seed](int i) {
    seed = seed * 1664525u + 1013904223u;
    const double hiss = (static_cast<double>(seed >> 16) / 65536.0 - 0.5) * 60.0;
    return std::lround(9000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 48000.0) + hiss);
  }));
  // 440 Hz: 109.09 frames a cycle; the cut falls a quarter cycle in, near the peak.
  const int cut = 19200 + 27;
  Mixer m(bank);
  m.send(playCmd(tone));
  std::vector<float> mix = audio_test::render(m, cut);
  m.send(stopCmd(tone));
  const std::vector<float> rest = audio_test::render(m, 9600);
  std::vector<float> hard = mix;
  hard.resize(mix.size() + rest.size(), 0.0f);
  mix.insert(mix.end(), rest.begin(), rest.end());
  std::printf("tone: hard cut %+.1f dB, mixer stop %+.1f dB\n",
              BurstMeter::read(hard, cut).overDb(), BurstMeter::read(mix, cut).overDb());
  EXPECT_GT(BurstMeter::read(hard, cut).overDb(), 20.0) << "the meter misses a plain cut";
  EXPECT_LE(BurstMeter::read(mix, cut).overDb(), kTargetDb);
}

}  // namespace
