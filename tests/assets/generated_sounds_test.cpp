// The generated sounds: every catalogue sound is 48 kHz 16-bit PCM of a fitting length, none
// clips, the pads play the tuning table's notes, the loops join without a click and the
// count-in counts every 30 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tools/assetgen/tuning.h"
#include "asset_files.h"
#include "assets/catalog.h"
#include "audio/wav.h"

namespace {

using asset_test::Wav;

constexpr double kRate = 48000.0;
const int kMinus1Dbfs = static_cast<int>(32767.0 * std::pow(10.0, -1.0 / 20.0));

std::vector<std::string> catalogueSounds() {
  int count = 0;
  const char* const* names = assets::soundNames(&count);
  return {names, names + count};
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
  for (const char row : {'a', 'b', 'c', 'd'}) {
    for (int c = 1; c <= 6; ++c)
      cases.push_back({std::string("snd_") + row + std::to_string(c), 3.0, 4.0});
  }
  for (int k = 1; k <= 14; ++k) cases.push_back({"snd_ahat_" + std::to_string(k), 6.0, 10.0});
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

// Fundamental by normalised autocorrelation over [from, from + length): the first lag whose
// correlation peaks near the best one, refined by a parabola.
double pitchOf(const std::vector<double>& x, std::size_t from, std::size_t length) {
  const int minLag = static_cast<int>(kRate / 1500.0), maxLag = static_cast<int>(kRate / 60.0);
  std::vector<double> r(static_cast<std::size_t>(maxLag) + 2, 0.0);
  double best = 0.0;
  for (int lag = minLag; lag <= maxLag + 1; ++lag) {
    double s = 0, e1 = 0, e2 = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      const double a = x[i], b = x[i + static_cast<std::size_t>(lag)];
      s += a * b;
      e1 += a * a;
      e2 += b * b;
    }
    r[static_cast<std::size_t>(lag)] = s / std::sqrt(e1 * e2 + 1e-9);
    best = std::max(best, r[static_cast<std::size_t>(lag)]);
  }
  for (int lag = minLag + 1; lag <= maxLag; ++lag) {
    const double a = r[static_cast<std::size_t>(lag - 1)], b = r[static_cast<std::size_t>(lag)],
                 c = r[static_cast<std::size_t>(lag + 1)];
    if (b > a && b >= c && b > 0.9 * best) return kRate / (lag + 0.5 * (a - c) / (a - 2 * b + c));
  }
  return 0.0;
}

TEST(PadNotes, EachPadPlaysItsNoteOfTheTuningTable) {
  namespace t = assetgen::tuning;
  for (int row = 0; row < 4; ++row) {
    for (int column = 1; column <= t::kColumns; ++column) {
      const std::string name = std::string("snd_") + t::kNays[static_cast<std::size_t>(row)].row +
                               std::to_string(column);
      SCOPED_TRACE(name);
      const std::vector<double> x = firstChannel(load(name));
      // Before the vibrato sets in.
      const double hz = pitchOf(x, static_cast<std::size_t>(0.25 * kRate), 4800);
      ASSERT_GT(hz, 0.0);
      EXPECT_NEAR(1200.0 * std::log2(hz / t::padHz(row, column)), 0.0, 10.0)
          << hz << " Hz, expected " << t::padHz(row, column);
    }
  }
}

double rms(const std::vector<double>& x, std::size_t from, std::size_t to) {
  double e = 0.0;
  for (std::size_t i = from; i < to; ++i) e += x[i] * x[i];
  return std::sqrt(e / static_cast<double>(to - from));
}

// Played in a loop, the last sample is followed by the first: that step must look like any
// other step of the sound, and the level must carry on across the join.
TEST(LoopingSounds, JoinWithoutAClickOrAGap) {
  std::vector<std::string> loops{"music_mm"};
  for (int k = 1; k <= 14; ++k) loops.push_back("snd_ahat_" + std::to_string(k));
  for (const std::string& name : loops) {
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

// The count-in shows a frame every 30 frames at 60 fps: its four hits must be 0.5 s apart.
TEST(CountIn, FourHitsHalfASecondApart) {
  const std::vector<double> x = firstChannel(load("snd_1234"));
  double peak = 0.0;
  for (const double v : x) peak = std::max(peak, std::fabs(v));
  std::vector<double> onsets;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const bool loud = std::fabs(x[i]) > 0.3 * peak;
    if (loud && (onsets.empty() || static_cast<double>(i) / kRate - onsets.back() > 0.25)) {
      onsets.push_back(static_cast<double>(i) / kRate);
    }
  }
  ASSERT_EQ(onsets.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(onsets[k], 0.5 * static_cast<double>(k), 0.02);
}

}  // namespace
