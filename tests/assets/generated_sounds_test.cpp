// The generated sounds: every catalogue sound with a file (all but the pads, which the mixer
// plays from their recipes: pad_voices_test.cpp) is 48 kHz 16-bit PCM of a fitting length, none
// clips, every sound sits at the loudness of the plan (src/assets/loudness.md) against the
// pads as the game plays them, the loops join without a click and the count-in counts every 30
// frames.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "asset_files.h"
#include "assets/catalog.h"
#include "assets/pad_voices.h"
#include "audio/wav.h"
#include "pad_notes.h"
#include "sound_measures.h"

namespace {

using asset_test::Wav;

using asset_test::kRate;
const int kMinus1Dbfs = static_cast<int>(32767.0 * std::pow(10.0, -1.0 / 20.0));

// The catalogue's sounds that have files.
std::vector<std::string> catalogueSounds() {
  int count = 0;
  const char* const* names = assets::soundNames(&count);
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    if (!assets::soundIsVoice(i)) files.push_back(names[i]);
  }
  return files;
}

Wav load(const std::string& name) {
  auto w = asset_test::readWav(name);
  if (!w) throw std::runtime_error("cannot read " + asset_test::soundPath(name));
  return *w;
}

int peakOf(const Wav& w) {
  int peak = 0;
  for (const std::int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(GeneratedSounds, EveryCatalogueSoundIs48kHz16BitPcm) {
  const std::vector<std::string> names = catalogueSounds();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto w = asset_test::readWav(name);
    ASSERT_TRUE(w.has_value()) << "missing or not a WAV: " << asset_test::soundPath(name);
    EXPECT_EQ(w->format, 1);
    EXPECT_EQ(w->rate, 48000u);
    EXPECT_EQ(w->bits, 16);
    EXPECT_TRUE(w->channels == 1 || w->channels == 2);
    EXPECT_FALSE(w->samples.empty());
  }
}

TEST(GeneratedSounds, TheGameReadsEverySound) {
  for (const std::string& name : catalogueSounds()) {
    audio::Sample sample;
    std::string error;
    EXPECT_TRUE(audio::readWav(asset_test::soundPath(name), &sample, &error)) << error;
  }
}

TEST(GeneratedSounds, NoneClipsAndNoneIsSilent) {
  for (const std::string& name : catalogueSounds()) {
    SCOPED_TRACE(name);
    const int peak = peakOf(load(name));
    EXPECT_LT(peak, kMinus1Dbfs);
    EXPECT_GT(peak, 1000);
  }
}

struct LengthCase {
  std::string name;
  double min, max;  // seconds
};

std::vector<LengthCase> lengthCases() {
  std::vector<LengthCase> cases;
  for (int k = 1; k <= 14; ++k) cases.push_back({"snd_ahat_" + std::to_string(k), 6.0, 12.0});
  for (int k = 1; k <= 4; ++k) {
    cases.push_back({"snd_yaslam_" + std::to_string(k), 0.8, 1.5});
    cases.push_back({"snd_hala_" + std::to_string(k), 0.8, 1.5});
  }
  cases.push_back({"snd_l7n1", 3.2, 3.8});
  cases.push_back({"snd_l7n2", 2.9, 3.5});
  cases.push_back({"snd_ta9feq", 5.0, 7.0});
  cases.push_back({"snd_za4rodeh", 3.0, 4.0});
  cases.push_back({"snd_1234", 1.8, 2.2});
  cases.push_back({"music_mm", 8.0, 16.0});
  for (const char* cue : {"snd_click", "snd_click_a", "snd_click_b"})
    cases.push_back({cue, 0.01, 0.2});
  cases.push_back({"snd_locked", 0.15, 0.6});
  return cases;
}

TEST(GeneratedSounds, LengthsFitTheirUse) {
  for (const LengthCase& c : lengthCases()) {
    SCOPED_TRACE(c.name);
    const double seconds = load(c.name).seconds();
    EXPECT_GE(seconds, c.min);
    EXPECT_LE(seconds, c.max);
  }
}

// Mono view of a sound (the first channel).
std::vector<double> firstChannel(const Wav& w) {
  std::vector<double> x;
  for (std::size_t i = 0; i < w.samples.size(); i += w.channels) x.push_back(w.samples[i]);
  return x;
}

std::vector<std::string> loopingSounds() {
  std::vector<std::string> loops{"music_mm"};
  for (int k = 1; k <= 14; ++k) loops.push_back("snd_ahat_" + std::to_string(k));
  return loops;
}

double rms(const std::vector<double>& x, std::size_t from, std::size_t to) {
  double e = 0.0;
  for (std::size_t i = from; i < to; ++i) e += x[i] * x[i];
  return std::sqrt(e / static_cast<double>(to - from));
}

// Played in a loop, the last sample is followed by the first: that step must look like any
// other step of the sound, and the level must carry on across the join.
TEST(LoopingSounds, JoinWithoutAClickOrAGap) {
  for (const std::string& name : loopingSounds()) {
    SCOPED_TRACE(name);
    const std::vector<double> x = firstChannel(load(name));
    ASSERT_GT(x.size(), 4800u);
    double largestStep = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i)
      largestStep = std::max(largestStep, std::fabs(x[i] - x[i - 1]));
    EXPECT_LE(std::fabs(x.front() - x.back()), largestStep);
    const std::size_t w = 960;  // 20 ms
    const double head = rms(x, 0, w), tail = rms(x, x.size() - w, x.size());
    EXPECT_GT(head, 0.0);
    EXPECT_NEAR(20.0 * std::log10(head / tail), 0.0, 6.0);
  }
}

// The wrap, measured finely: where the first sample lands against where the end was heading
// may stand out from the sound's own steps nearby by no more than -60 dBFS.
TEST(LoopingSounds, SeamJumpsLessThanMinus60Dbfs) {
  const double kMinus60Dbfs = 32768.0 * 0.001;
  for (const std::string& name : loopingSounds()) {
    SCOPED_TRACE(name);
    const std::vector<double> x = firstChannel(load(name));
    ASSERT_GT(x.size(), 4800u);
    EXPECT_LT(asset_test::seamJump(x, 480), kMinus60Dbfs);
  }
}

// The measure itself: a loop cut where its waveform does not continue shows a jump.
TEST(LoopingSounds, SeamMeasureSeesACut) {
  std::vector<double> x(48000);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = 8000.0 * std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / kRate);
  EXPECT_LT(asset_test::seamJump(x, 480), 32.8);  // 220 Hz fits the second exactly
  x.resize(47950);                                // cut mid-cycle
  EXPECT_GT(asset_test::seamJump(x, 480), 1000.0);
}

// The count-in shows a frame every 30 frames at 60 fps: its four counts (a tick and a spoken
// number each) must start 0.5 s apart, each falling silent before the next.
TEST(CountIn, FourCountsHalfASecondApart) {
  const std::vector<double> env = asset_test::envelope(firstChannel(load("snd_1234")), 240);
  const double loudest = *std::max_element(env.begin(), env.end());
  constexpr double kWindowSeconds = 240 / kRate;
  std::vector<double> onsets;
  std::size_t quiet = 1000;  // windows since the envelope was last above the quiet level
  for (std::size_t i = 0; i < env.size(); ++i) {
    if (env[i] > 0.3 * loudest && static_cast<double>(quiet) * kWindowSeconds >= 0.05) {
      onsets.push_back(static_cast<double>(i) * kWindowSeconds);
    }
    quiet = env[i] < 0.03 * loudest ? quiet + 1 : 0;
  }
  ASSERT_EQ(onsets.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(onsets[k], 0.5 * static_cast<double>(k), 0.01);
}

// ---- Loudness: the plan of src/assets/loudness.md, metered from the files -----------------

struct Loudness {
  double lufs = 0.0, truePeakDb = 0.0;
};

// Integrated loudness and true peak by libebur128; a sound shorter than the meter's 400 ms
// block is metered as if silence followed it.
Loudness loudnessOf(const Wav& w) {
  ebur128_state* st = ebur128_init(w.channels, w.rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  if (st == nullptr) throw std::runtime_error("libebur128 cannot start");
  const std::size_t frames = w.samples.size() / w.channels;
  ebur128_add_frames_short(st, w.samples.data(), frames);
  const std::size_t shortest = w.rate * 4 / 10;
  if (frames < shortest) {
    const std::vector<std::int16_t> silence((shortest - frames) * w.channels, 0);
    ebur128_add_frames_short(st, silence.data(), shortest - frames);
  }
  Loudness l;
  ebur128_loudness_global(st, &l.lufs);
  double peak = 0.0;
  for (unsigned c = 0; c < w.channels; ++c) {
    double p = 0.0;
    ebur128_true_peak(st, c, &p);
    peak = std::max(peak, p);
  }
  l.truePeakDb = 20.0 * std::log10(peak);
  ebur128_destroy(&st);
  return l;
}

constexpr double kPadReferenceLufs = assets::kPadLufs;

// The pads as the game plays them (each within 0.5 LU of the reference: pad_voices_test.cpp),
// and every group with a file set against them.
TEST(Loudness, EveryGroupSitsWhereThePlanPutsIt) {
  std::vector<double> pads, loops;
  for (const pad_test::Pad& p : pad_test::pads()) {
    Wav w;
    w.channels = 1;
    w.rate = 48000;
    for (const double v : p.x)
      w.samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
    pads.push_back(loudnessOf(w).lufs);
  }
  EXPECT_NEAR(asset_test::mean(pads), kPadReferenceLufs, 0.5);
  for (int k = 1; k <= 14; ++k)
    loops.push_back(loudnessOf(load("snd_ahat_" + std::to_string(k))).lufs);
  const double padLevel = asset_test::mean(pads), loopLevel = asset_test::mean(loops);
  for (std::size_t k = 0; k < loops.size(); ++k)
    EXPECT_NEAR(loops[k], loopLevel, 1.0) << "loop " << k + 1;
  EXPECT_GE(padLevel - loopLevel, 4.0);
  EXPECT_LE(padLevel - loopLevel, 8.0);
  std::vector<std::string> foreground{"snd_l7n1", "snd_l7n2", "snd_ta9feq", "snd_za4rodeh"};
  for (int k = 1; k <= 4; ++k) {
    foreground.push_back("snd_yaslam_" + std::to_string(k));
    foreground.push_back("snd_hala_" + std::to_string(k));
  }
  for (const std::string& name : foreground)
    EXPECT_NEAR(loudnessOf(load(name)).lufs, padLevel, 2.0) << name;
}

TEST(Loudness, NoSoundsTruePeakPassesMinus1Dbtp) {
  for (const std::string& name : catalogueSounds())
    EXPECT_LE(loudnessOf(load(name)).truePeakDb, -1.0) << name;
}

// The meter reads a made tone as the standard has it: a full-scale 1 kHz sine in one channel
// is -3.01 LUFS, and its true peak 0 dBTP.
TEST(Loudness, MeterReadsAKnownTone) {
  Wav w;
  w.channels = 1;
  w.rate = 48000;
  for (int i = 0; i < 48000; ++i)
    w.samples.push_back(static_cast<std::int16_t>(
        std::lround(32767.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / kRate))));
  const Loudness l = loudnessOf(w);
  EXPECT_NEAR(l.lufs, -3.01, 0.05);
  EXPECT_NEAR(l.truePeakDb, 0.0, 0.05);
}

}  // namespace
