// The generated sounds: every catalogue sound is 48 kHz 16-bit PCM of a fitting length, none
// clips, the pads play the tuning table's notes within 3 cents, hold a long tone and speak
// quickly and cleanly, each row's nay has its own vibrato and its own colour, every sound sits
// at the loudness of the plan (src/assets/loudness.md), the loops join without a click and the
// count-in counts every 30 frames.
#include <ebur128.h>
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
#include "sound_measures.h"

namespace {

using asset_test::Wav;

using asset_test::kRate;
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
      cases.push_back({std::string("snd_") + row + std::to_string(c), 8.5, 10.0});
  }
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

std::string padName(int row, int column) {
  return std::string("snd_") + assetgen::tuning::kNays[static_cast<std::size_t>(row)].row +
         std::to_string(column);
}

// The held part of a pad note, after the attack and before the end.
constexpr double kSustainFrom = 0.7, kSustainTo = 8.0;

// The mean pitch over the held part, vibrato and all, against the table.
TEST(PadNotes, EachPadPlaysItsNoteOfTheTuningTableWithin3Cents) {
  namespace t = assetgen::tuning;
  for (int row = 0; row < 4; ++row) {
    for (int column = 1; column <= t::kColumns; ++column) {
      SCOPED_TRACE(padName(row, column));
      const std::vector<double> x = firstChannel(load(padName(row, column)));
      const std::vector<double> track =
          asset_test::pitchTrack(x, t::padHz(row, column), kSustainFrom, kSustainTo);
      ASSERT_GT(track.size(), 50u);
      EXPECT_NEAR(asset_test::mean(track), 0.0, 3.0)
          << "expected " << t::padHz(row, column) << " Hz (" << t::padCents(row, column)
          << " cents from A4)";
    }
  }
}

// The four nays are played by different hands: each row's vibrato has its own rate, the bass
// nay's the slowest and the small high nay's the quickest, so that a pitch two rows share
// (C4 on a6 and d1) does not sound the same.
TEST(PadNotes, EachRowsNayHasItsOwnVibrato) {
  namespace t = assetgen::tuning;
  std::vector<double> rates;
  for (int row = 0; row < 4; ++row) {
    double sum = 0.0;
    for (int column = 1; column <= t::kColumns; ++column) {
      const std::vector<double> x = firstChannel(load(padName(row, column)));
      sum += asset_test::vibratoRate(asset_test::pitchTrack(x, t::padHz(row, column), 1.0, 2.8));
    }
    rates.push_back(sum / t::kColumns);
    EXPECT_GT(rates.back(), 3.5) << "row " << row;
    EXPECT_LT(rates.back(), 7.0) << "row " << row;
  }
  for (std::size_t a = 0; a < rates.size(); ++a) {
    for (std::size_t b = a + 1; b < rates.size(); ++b) {
      EXPECT_GT(std::fabs(rates[a] - rates[b]), 0.25) << "rows " << a << " and " << b;
    }
  }
  EXPECT_LT(rates[3], rates[0]);  // the bass nay sways slowest
  EXPECT_GT(rates[2], rates[0]);  // the small one quickest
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

// ---- How a pad note sounds over its length -------------------------------------------------

struct PadSound {
  std::string name;
  double hz;
  std::vector<double> x;
};

// Every pad's sound, row by row, loaded once.
const std::vector<PadSound>& padSounds() {
  static const std::vector<PadSound> pads = [] {
    namespace t = assetgen::tuning;
    std::vector<PadSound> all;
    for (int row = 0; row < 4; ++row) {
      for (int column = 1; column <= t::kColumns; ++column) {
        all.push_back({padName(row, column), t::padHz(row, column),
                       firstChannel(load(padName(row, column)))});
      }
    }
    return all;
  }();
  return pads;
}

// A long tone as a player holds it: from the end of the attack until eight seconds after the
// onset the level stays within 3 dB of the held level, then the breath dies away (no cut: at
// least 0.2 s from -3 dB to -30 dB) into silence.
TEST(PadNotes, HoldASteadyToneForEightSecondsThenDieAway) {
  constexpr std::size_t kWindow = 2400;  // 50 ms
  for (const PadSound& pad : padSounds()) {
    SCOPED_TRACE(pad.name);
    const asset_test::Onset onset = asset_test::onsetOf(pad.x);
    const std::vector<double> env = asset_test::envelope(pad.x, kWindow);
    const double window = static_cast<double>(kWindow) / kRate;
    const auto index = [&](double seconds) { return static_cast<std::size_t>(seconds / window); };
    const double held = asset_test::median(std::vector<double>(
        env.begin() + static_cast<long>(index(0.5)), env.begin() + static_cast<long>(index(3.0))));
    double lowest = held, highest = held;
    for (std::size_t i = index(onset.at90) + 1; i < index(onset.at10 + 8.0); ++i) {
      lowest = std::min(lowest, env[i]);
      highest = std::max(highest, env[i]);
    }
    ASSERT_GT(env.size(), index(onset.at10 + 8.0));
    EXPECT_GT(asset_test::dbOf(lowest / held), -3.0);
    EXPECT_LT(asset_test::dbOf(highest / held), 3.0);
    std::size_t lastHeld = 0, silent = env.size();
    for (std::size_t i = 0; i < env.size(); ++i) {
      if (env[i] >= held * 0.708) lastHeld = i;
    }
    for (std::size_t i = lastHeld; i < env.size(); ++i) {
      if (env[i] <= held * 0.0316) {
        silent = i;
        break;
      }
    }
    ASSERT_LT(silent, env.size()) << "never falls 30 dB";
    EXPECT_GE(static_cast<double>(silent - lastHeld) * window, 0.2);
    EXPECT_LT(asset_test::dbOf(env.back() / held), -40.0);
  }
}

// Each row's nay is a size of its own: the mean harmonic profile (H2..H6 against H1) of any
// two rows differs by at least 4 dB RMS, and the longer the nay the darker its tone: the bass
// nay d darkest, then b, then a, the small nay c brightest.
TEST(PadNotes, EachRowsNayHasItsOwnColour) {
  std::vector<std::vector<double>> rows(4, std::vector<double>(5, 0.0));
  for (std::size_t p = 0; p < padSounds().size(); ++p) {
    const PadSound& pad = padSounds()[p];
    const std::vector<double> profile = asset_test::harmonicProfile(pad.x, pad.hz, 0.5, 3.0);
    for (std::size_t h = 0; h < 5; ++h) rows[p / 6][h] += profile[h] / 6.0;
  }
  for (std::size_t a = 0; a < 4; ++a) {
    for (std::size_t b = a + 1; b < 4; ++b) {
      double e = 0.0;
      for (std::size_t h = 0; h < 5; ++h)
        e += (rows[a][h] - rows[b][h]) * (rows[a][h] - rows[b][h]);
      EXPECT_GE(std::sqrt(e / 5.0), 4.0) << "rows " << a << " and " << b;
    }
  }
  const auto brightness = [&](std::size_t row) { return asset_test::mean(rows[row]); };
  EXPECT_LT(brightness(3), brightness(1));
  EXPECT_LT(brightness(1), brightness(0));
  EXPECT_LT(brightness(0), brightness(2));
}

// A note speaks as a player's does: a puff of breath first (the chiff: far more air than in the
// held tone), the tone at full level 40 to 100 ms later (10 % to 90 %), on its pitch (within
// 10 cents) 80 ms after the onset, and from 60 ms on no partial off the note's harmonics
// louder than -20 dB against the fundamental.
TEST(PadNotes, SpeakWithAChiffQuicklyCleanlyAndInTune) {
  for (const PadSound& pad : padSounds()) {
    SCOPED_TRACE(pad.name);
    const asset_test::Onset onset = asset_test::onsetOf(pad.x);
    EXPECT_GE(onset.attack(), 0.04);
    EXPECT_LE(onset.attack(), 0.10);
    EXPECT_GT(asset_test::airinessDb(pad.x, onset.at10, onset.at10 + 0.03),
              asset_test::airinessDb(pad.x, 1.0, 2.0) + 6.0);
    const std::vector<double> at80 =
        asset_test::pitchTrack(pad.x, pad.hz, onset.at10 + 0.05, onset.at10 + 0.111);
    ASSERT_EQ(at80.size(), 1u);
    EXPECT_NEAR(at80[0], 0.0, 10.0);
    EXPECT_LT(asset_test::strongestOffPitchDb(pad.x, onset.at10 + 0.06, pad.hz), -20.0);
  }
}

// The vibrato grows in, as a player's does: hardly any in the first half second, some by the
// first second, and full depth (at least 4 cents) later on.
TEST(PadNotes, VibratoGrowsIn) {
  for (const PadSound& pad : padSounds()) {
    SCOPED_TRACE(pad.name);
    const double start = asset_test::onsetOf(pad.x).at10;
    const double early =
        asset_test::swingCents(asset_test::pitchTrack(pad.x, pad.hz, start + 0.1, start + 0.5));
    const double growing =
        asset_test::swingCents(asset_test::pitchTrack(pad.x, pad.hz, start + 0.8, start + 1.4));
    const double full = asset_test::swingCents(asset_test::pitchTrack(pad.x, pad.hz, 2.0, 4.0));
    EXPECT_GE(full, 4.0);
    EXPECT_LT(early, 0.5 * full);
    EXPECT_GT(growing, early);
    EXPECT_LT(growing, full);
  }
}

// The measures themselves, on made sounds: a pure harmonic tone has a clean onset and the
// profile it was built with; a stray partial is found.
TEST(PadNotes, MeasuresSeeWhatTheyMeasure) {
  const double f0 = 220.0;
  std::vector<double> x(static_cast<std::size_t>(3.5 * kRate));
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double rise = std::min(1.0, t / 0.05);
    double v = 0.0;
    for (int h = 1; h <= 6; ++h)
      v += std::pow(10.0, -3.0 * (h - 1) / 20.0) * std::sin(2.0 * std::numbers::pi * h * f0 * t);
    x[i] = 8000.0 * rise * v;
  }
  const std::vector<double> profile = asset_test::harmonicProfile(x, f0, 0.5, 3.0);
  for (std::size_t h = 0; h < 5; ++h)
    EXPECT_NEAR(profile[h], -3.0 * static_cast<double>(h + 1), 0.5);
  const asset_test::Onset onset = asset_test::onsetOf(x);
  EXPECT_NEAR(onset.attack(), 0.04, 0.012);  // 10 % to 90 % of a 50 ms straight rise
  EXPECT_LT(asset_test::strongestOffPitchDb(x, 0.5, f0), -30.0);  // the window's own sidelobes
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] += 2000.0 * std::sin(2.0 * std::numbers::pi * 1.5 * f0 * static_cast<double>(i) / kRate);
  EXPECT_NEAR(asset_test::strongestOffPitchDb(x, 0.5, f0), -12.0, 1.5);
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

constexpr double kPadReferenceLufs = -16.0;

TEST(Loudness, EveryGroupSitsWhereThePlanPutsIt) {
  std::vector<double> pads, loops;
  for (int row = 0; row < 4; ++row) {
    for (int column = 1; column <= 6; ++column) {
      pads.push_back(loudnessOf(load(padName(row, column))).lufs);
      EXPECT_NEAR(pads.back(), kPadReferenceLufs, 0.5) << padName(row, column);
    }
  }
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
