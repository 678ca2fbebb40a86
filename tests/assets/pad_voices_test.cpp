// The pads' nays as the game plays them (pad_notes.h: the runner's own bank and mixer, one pad
// pressed alone and held for 9 s): played, not replayed. A held note never plays the same
// stretch of breath twice and its slow swell does not come round again; a note starts with
// breath leading into the tone, and no two presses start alike; the low nays are full and the
// high ones purer, each row's upper harmonics falling as its notes rise, the breath growing
// toward the low notes; the vibrato moves the level with the pitch. And what was good stays:
// every note in tune, each row's nay its own colour and its own vibrato, a quick, clean
// attack, a held tone that dies away after eight seconds, and the loudness plan.
#include "assets/pad_voices.h"

#include <ebur128.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "assets/catalog.h"
#include "breath_measures.h"
#include "pad_notes.h"
#include "sound_measures.h"

namespace {

namespace bt = breath_test;
using pad_test::Pad;
using pad_test::pads;

// ---- The game's pads are these notes -------------------------------------------------------

// The catalogue's VOICE sounds are the pads, each with its recipe and no file; every other
// sound has a file and no recipe.
TEST(PadVoices, ThePadsAreVoicesOfTheirRecipesWithNoFile) {
  int count = 0, voices = 0;
  const char* const* names = assets::soundNames(&count);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(names[i]);
    const bool voice = assets::soundIsVoice(i);
    voices += voice ? 1 : 0;
    EXPECT_EQ(voice, assets::voiceRecipeIndex(names[i]) >= 0);
    EXPECT_EQ(voice, pad_test::gameBank().instrument(i) != nullptr);
    EXPECT_NE(voice, std::filesystem::exists(asset_test::soundPath(names[i])));
  }
  EXPECT_EQ(voices, assets::kPadVoices);
}

// The runner's WAV of `script`, `frames` frames long.
std::optional<asset_test::Wav> runnersWav(const std::string& script, int frames) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("nay-pad-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "s.txt") << script;
  const std::string cmd = std::string(NAY_BINARY) + " --headless --script " +
                          (dir / "s.txt").string() + " --frames " + std::to_string(frames) +
                          " --wav " + (dir / "o.wav").string();
  const int status = std::system(cmd.c_str());
  const auto bytes = asset_test::readBytes((dir / "o.wav").string());
  std::filesystem::remove_all(dir);
  if (status != 0) return std::nullopt;
  return asset_test::parseWav(bytes);
}

// What the measures below hear is what the runner plays: its WAV of a pad pressed in frame 60
// and held holds these very samples, from that frame on.
TEST(PadVoices, TheRunnersNoteIsTheNoteMeasuredHere) {
  const auto wav = runnersWav("5 down 0 302 314\n7 up 0\n60 down 1 380 440\n600 up 1\n", 620);
  ASSERT_TRUE(wav.has_value());
  constexpr int kFrames = 540 * 800;  // from the press to the finger's lifting
  const std::vector<std::int16_t> mine =
      pad_test::pressedInt16(2, 2, pad_test::kPressFrame, kFrames);  // c2, at (380, 440)
  ASSERT_GE(wav->samples.size(), 2u * (pad_test::kPressFrame * 800 + kFrames));
  const std::vector<std::int16_t> runners(
      wav->samples.begin() + 2 * pad_test::kPressFrame * 800,
      wav->samples.begin() + 2 * (pad_test::kPressFrame * 800 + kFrames));
  EXPECT_TRUE(runners == mine);
  EXPECT_GT(*std::max_element(mine.begin(), mine.end()), 3000);
}

// A take replays each note as it was played: a note recorded 60 frames into the take (held two
// seconds, then let go) sounds in the replay, 60 frames into the pass, as the very samples it
// sounded with while it was recorded, its breath and all; a press outside a take does not.
TEST(PadVoices, ATakeReplaysEachNoteAsItWasPlayed) {
  // Play; record (the count-in, and the writing stick at frame 135); a2 from frame 195 to 315;
  // the take's end at 500; its replay from 1000, and a2 pressed alone at 1600.
  const std::string script =
      "5 down 0 302 314\n7 up 0\n20 down 1 60 109\n21 up 1\n195 down 2 90 440\n315 up 2\n"
      "500 down 1 60 109\n501 up 1\n1000 down 1 215 109\n1001 up 1\n"
      "1600 down 2 90 440\n1720 up 2\n";
  const auto wav = runnersWav(script, 2000);
  ASSERT_TRUE(wav.has_value());
  constexpr std::size_t kNote = 2 * 800 * 144;  // 2.4 s: the note and its fade
  const auto from = [&](std::size_t frame) { return wav->samples.begin() + 2 * 800 * frame; };
  const std::vector<std::int16_t> recorded(from(195), from(195) + kNote);
  const std::vector<std::int16_t> replayed(from(1060), from(1060) + kNote);
  const std::vector<std::int16_t> later(from(1600), from(1600) + kNote);
  EXPECT_TRUE(recorded == replayed);
  EXPECT_GT(*std::max_element(recorded.begin(), recorded.end()), 3000);
  std::size_t same = 0;
  for (std::size_t i = 0; i < kNote; ++i) same += later[i] == recorded[i] ? 1 : 0;
  EXPECT_LT(same, kNote / 10) << "a new press is a new performance";
}

// ---- Never the same breath twice -----------------------------------------------------------

// The breath's band (4-8 kHz): the half second from 2.0 s is like no half second starting
// from 2.4 to 7.5 s, at any lag (a replayed breath reads 1). The slow level (under 3 Hz) over
// the held note, 1 to 8 s, does not come round again at 1 to 4 s.
TEST(PadVoices, AHeldNoteNeverPlaysTheSameBreathTwice) {
  for (const Pad& p : pads()) {
    SCOPED_TRACE(p.name);
    EXPECT_LE(bt::largestRepeat(bt::breathBand(p.x), 2.0, 0.5, 2.4, 7.5), 0.5);
    EXPECT_LE(bt::slowLevelRepeat(p.x, 1.0, 8.0), 0.6);
  }
}

// ---- Onsets that speak ---------------------------------------------------------------------

// Breath leads into the tone: the first 20 ms stay at least 8 dB under the held level, the air
// above 4 kHz in the first 30 ms no more than 6 dB over the held tone's, and yet the start is
// breathier than the held tone (its share above a few kHz at least 6 dB higher). Then the tone
// is at full level 40 to 100 ms after it starts to sound (10 % to 90 %), on its pitch (within
// 10 cents) 80 ms in, and from 60 ms on no partial off its harmonics louder than -20 dB.
TEST(PadVoices, NotesStartWithBreathLeadingIntoTheToneQuicklyAndInTune) {
  for (const Pad& p : pads()) {
    SCOPED_TRACE(p.name);
    EXPECT_LE(bt::onsetLevelDb(p.x), -8.0);
    EXPECT_LE(bt::onsetAirDb(p.x), 6.0);
    const asset_test::Onset onset = asset_test::onsetOf(p.x);
    EXPECT_GT(asset_test::airinessDb(p.x, onset.at10, onset.at10 + 0.03),
              asset_test::airinessDb(p.x, 1.0, 2.0) + 6.0);
    EXPECT_GE(onset.attack(), 0.04);
    EXPECT_LE(onset.attack(), 0.10);
    const std::vector<double> at80 =
        asset_test::pitchTrack(p.x, p.hz, onset.at10 + 0.05, onset.at10 + 0.111);
    ASSERT_EQ(at80.size(), 1u);
    EXPECT_NEAR(at80[0], 0.0, 10.0);
    EXPECT_LT(asset_test::strongestOffPitchDb(p.x, onset.at10 + 0.06, p.hz), -20.0);
  }
}

// Two presses of one pad (frames 60 and 660) do not start with the same sound: their first
// 50 ms correlate at most 0.9, either way and at any lag up to 3 ms.
TEST(PadVoices, NoTwoPressesOfAPadStartAlike) {
  for (const Pad& p : pads()) {
    SCOPED_TRACE(p.name);
    const std::vector<double> again = pad_test::pressed(p.row, p.column, 660, 0.06);
    EXPECT_LE(bt::startAlike(p.x, again), 0.9);
  }
}

// ---- Four nays with body -------------------------------------------------------------------

std::vector<double> profileOf(const Pad& p) {
  return asset_test::harmonicProfile(p.x, p.hz, 2.0, 8.0);  // H2..H6 against H1, dB
}

// The low nays are full: on rows b and d H2 is within 10 dB of H1 and H3 to H6 each stand at
// least 6 dB over the breath around them.
TEST(PadVoices, TheLowNaysAreFull) {
  for (const Pad& p : pads()) {
    if (p.row != 1 && p.row != 3) continue;
    SCOPED_TRACE(p.name);
    EXPECT_GE(profileOf(p)[0], -10.0);
    const std::vector<double> over = bt::harmonicsOverFloor(p.x, p.hz, 2.0, 8.0);
    for (int h = 3; h <= 6; ++h) EXPECT_GE(over[static_cast<std::size_t>(h - 1)], 6.0) << "H" << h;
  }
}

// Within each row the upper harmonics fall as the notes rise: H2 and H3 together against H1
// stand at least 3 dB lower at the row's highest note (column 1) than at its lowest (column 6).
TEST(PadVoices, EachRowGrowsPurerAsItsNotesRise) {
  const auto upper = [](const Pad& p) {
    const std::vector<double> h = profileOf(p);
    return 10.0 * std::log10(std::pow(10.0, h[0] / 10.0) + std::pow(10.0, h[1] / 10.0));
  };
  for (int row = 0; row < pad_test::kRows; ++row) {
    const Pad& lowest = pads()[static_cast<std::size_t>(row * pad_test::kColumns + 5)];
    const Pad& highest = pads()[static_cast<std::size_t>(row * pad_test::kColumns)];
    EXPECT_GE(upper(lowest) - upper(highest), 3.0) << "row " << row;
  }
}

double meanHnr(int row) {
  double sum = 0.0;
  for (int c = 0; c < pad_test::kColumns; ++c) {
    const Pad& p = pads()[static_cast<std::size_t>(row * pad_test::kColumns + c)];
    sum += bt::harmonicsToNoiseDb(p.x, p.hz, 2.0, 8.0);
  }
  return sum / pad_test::kColumns;
}

// The breath grows toward the low notes: the bass nay (row d) is at least 3 dB breathier
// (harmonics to noise) than the small high one (row c).
TEST(PadVoices, TheBreathGrowsTowardTheLowNotes) {
  EXPECT_LE(meanHnr(3), meanHnr(2) - 3.0);
}

// Each row's nay is a size of its own: the mean profiles (H2..H6 against H1) of any two rows
// differ by at least 4 dB RMS, and the lower the nay the fuller: the bass nay d fullest, the
// small high nay c purest.
TEST(PadVoices, EachRowsNayHasItsOwnColour) {
  std::vector<std::vector<double>> rows(4, std::vector<double>(5, 0.0));
  for (const Pad& p : pads()) {
    const std::vector<double> profile = profileOf(p);
    for (std::size_t h = 0; h < 5; ++h)
      rows[static_cast<std::size_t>(p.row)][h] += profile[h] / pad_test::kColumns;
  }
  for (std::size_t a = 0; a < 4; ++a) {
    for (std::size_t b = a + 1; b < 4; ++b) {
      double e = 0.0;
      for (std::size_t h = 0; h < 5; ++h)
        e += (rows[a][h] - rows[b][h]) * (rows[a][h] - rows[b][h]);
      EXPECT_GE(std::sqrt(e / 5.0), 4.0) << "rows " << a << " and " << b;
    }
  }
  const auto fullness = [&](std::size_t row) { return asset_test::mean(rows[row]); };
  for (std::size_t row : {0u, 1u, 2u}) EXPECT_GT(fullness(3), fullness(row)) << "row " << row;
  for (std::size_t row : {0u, 1u, 3u}) EXPECT_LT(fullness(2), fullness(row)) << "row " << row;
}

// ---- Vibrato from the breath ---------------------------------------------------------------

double vibratoRateOf(const Pad& p, double from, double to) {
  return asset_test::vibratoRate(asset_test::pitchTrack(p.x, p.hz, from, to));
}

// The level swings with the pitch at the vibrato's rate, 1.5 to 4 dB peak to peak.
TEST(PadVoices, TheVibratoMovesTheLevel) {
  for (const Pad& p : pads()) {
    SCOPED_TRACE(p.name);
    const double swing = bt::vibratoLevelSwingDb(p.x, vibratoRateOf(p, 2.0, 8.0), 2.0, 8.0);
    EXPECT_GE(swing, 1.5);
    EXPECT_LE(swing, 4.0);
  }
}

// The four nays are played by different hands: each row's vibrato has its own rate, the bass
// nay's the slowest and the small high nay's the quickest, so that a pitch two rows share
// (C4 on a6 and d1) does not sound the same.
TEST(PadVoices, EachRowsNayHasItsOwnVibrato) {
  std::vector<double> rates(4, 0.0);
  for (const Pad& p : pads())
    rates[static_cast<std::size_t>(p.row)] += vibratoRateOf(p, 1.0, 2.8) / pad_test::kColumns;
  for (std::size_t a = 0; a < rates.size(); ++a) {
    EXPECT_GT(rates[a], 3.5) << "row " << a;
    EXPECT_LT(rates[a], 7.0) << "row " << a;
    for (std::size_t b = a + 1; b < rates.size(); ++b)
      EXPECT_GT(std::fabs(rates[a] - rates[b]), 0.25) << "rows " << a << " and " << b;
  }
  EXPECT_LT(rates[3], rates[0]);  // the bass nay sways slowest
  EXPECT_GT(rates[2], rates[0]);  // the small one quickest
}

// The vibrato grows in, as a player's does: hardly any in the first half second, some by the
// first second, and full depth (at least 4 cents) later on.
TEST(PadVoices, VibratoGrowsIn) {
  for (const Pad& p : pads()) {
    SCOPED_TRACE(p.name);
    const double start = asset_test::onsetOf(p.x).at10;
    const double early =
        asset_test::swingCents(asset_test::pitchTrack(p.x, p.hz, start + 0.1, start + 0.5));
    const double growing =
        asset_test::swingCents(asset_test::pitchTrack(p.x, p.hz, start + 0.8, start + 1.4));
    const double full = asset_test::swingCents(asset_test::pitchTrack(p.x, p.hz, 2.0, 4.0));
    EXPECT_GE(full, 4.0);
    EXPECT_LT(early, 0.5 * full);
    EXPECT_GT(growing, early);
    EXPECT_LT(growing, full);
  }
}

// ---- What was good stays -------------------------------------------------------------------

// Each note plays its note of the tuning table: the mean pitch over 2-8 s, vibrato, drift and
// all, within 3 cents.
TEST(PadVoices, EachPadPlaysItsNoteOfTheTuningTableWithin3Cents) {
  for (const Pad& p : pads()) {
    SCOPED_TRACE(p.name);
    const std::vector<double> track = asset_test::pitchTrack(p.x, p.hz, 2.0, 8.0);
    ASSERT_GT(track.size(), 250u);
    EXPECT_NEAR(asset_test::mean(track), 0.0, 3.0) << "expected " << p.hz << " Hz";
  }
}

// A long tone as a player holds it: from the end of the attack until eight seconds after the
// onset the level stays within 3 dB of the held level (7.0-7.5 s no more than 6 dB under
// 1.0-1.5 s), then the breath dies away (no cut: at least 0.2 s from -3 dB to -30 dB) into
// silence, and the note ends by itself 8.85 s after it started.
TEST(PadVoices, HoldASteadyToneForEightSecondsThenDieAway) {
  constexpr std::size_t kWindow = 2400;  // 50 ms
  for (const Pad& p : pads()) {
    SCOPED_TRACE(p.name);
    EXPECT_GE(bt::db(bt::rms(p.x, 7.0, 7.5) / bt::rms(p.x, 1.0, 1.5)), -6.0);
    const asset_test::Onset onset = asset_test::onsetOf(p.x);
    const std::vector<double> env = asset_test::envelope(p.x, kWindow);
    const double window = static_cast<double>(kWindow) / asset_test::kRate;
    const auto index = [&](double seconds) { return static_cast<std::size_t>(seconds / window); };
    const double held = asset_test::median(std::vector<double>(
        env.begin() + static_cast<long>(index(0.5)), env.begin() + static_cast<long>(index(3.0))));
    double lowest = held, highest = held;
    for (std::size_t i = index(onset.at90) + 1; i < index(onset.at10 + 8.0); ++i) {
      lowest = std::min(lowest, env[i]);
      highest = std::max(highest, env[i]);
    }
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
    EXPECT_EQ(pad_test::gameBank().sample(pad_test::padSound(p.row, p.column)).frames,
              assets::kPadNoteFrames);
  }
}

// Integrated loudness and true peak by libebur128, of a note (mono, file units).
struct Loudness {
  double lufs = 0.0, truePeakDb = 0.0;
};
Loudness loudnessOf(const std::vector<double>& x) {
  ebur128_state* st = ebur128_init(1, 48000, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  if (st == nullptr) throw std::runtime_error("libebur128 cannot start");
  ebur128_add_frames_double(st, x.data(), x.size());
  Loudness l;
  ebur128_loudness_global(st, &l.lufs);
  double peak = 0.0;
  ebur128_true_peak(st, 0, &peak);
  l.truePeakDb = 20.0 * std::log10(peak);
  ebur128_destroy(&st);
  return l;
}

// The loudness plan (src/assets/loudness.md): each pad within 0.5 LU of the reference, and no
// true peak over -1 dBTP; a second press of each, varied as it is, too.
TEST(PadVoices, EachPadSitsAtTheReferenceLoudnessUnderTheCeiling) {
  for (const Pad& p : pads()) {
    SCOPED_TRACE(p.name);
    for (const std::vector<double>& x : {p.x, pad_test::pressed(p.row, p.column, 660)}) {
      const Loudness l = loudnessOf(x);
      EXPECT_NEAR(l.lufs, assets::kPadLufs, 0.5);
      EXPECT_LE(l.truePeakDb, -1.0);
    }
  }
}

// ---- The measures themselves ---------------------------------------------------------------

// On made sounds: a breath that repeats reads as a repeat and fresh noise does not; a level
// that comes round every 1.5 s reads as coming round; a start on a burst reads loud and
// bright; a level that swings 3 dB at 5 Hz reads 3 dB; harmonics over a known noise read as
// they were made.
TEST(PadVoices, MeasuresSeeWhatTheyMeasure) {
  std::uint64_t state = 12345;
  const auto noise = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 11) * 0x1.0p-53 * 2.0 - 1.0;
  };
  const std::size_t n = bt::at(9.0), period = bt::at(1.5);
  bt::Signal fresh(n), replayed(n);
  for (std::size_t i = 0; i < n; ++i) fresh[i] = noise();
  for (std::size_t i = 0; i < n; ++i) replayed[i] = i < period ? fresh[i] : replayed[i - period];
  EXPECT_LT(bt::largestRepeat(bt::breathBand(fresh), 2.0, 0.5, 2.4, 7.5), 0.2);
  EXPECT_GT(bt::largestRepeat(bt::breathBand(replayed), 2.0, 0.5, 2.4, 7.5), 0.99);

  bt::Signal swelling(n), steady(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / bt::kRate;
    const double tone = std::sin(2.0 * std::numbers::pi * 300.0 * t);
    swelling[i] = tone * (1.0 + 0.1 * std::sin(2.0 * std::numbers::pi * t / 1.5));
    steady[i] = tone * (1.0 + 0.02 * fresh[i / 4800 * 4800]);  // a new level every 100 ms
  }
  EXPECT_GT(bt::slowLevelRepeat(swelling, 1.0, 8.0), 0.6);
  EXPECT_LT(bt::slowLevelRepeat(steady, 1.0, 8.0), 0.4);

  bt::Signal burst = steady;
  for (std::size_t i = 0; i < bt::at(0.015); ++i) burst[i] = 2.0 * fresh[i];
  EXPECT_GT(bt::onsetLevelDb(burst), -8.0);
  EXPECT_GT(bt::onsetAirDb(burst), 6.0);
  EXPECT_GT(bt::startAlike(burst, burst), 0.99);
  bt::Signal shifted(burst.begin() + 50, burst.end());
  EXPECT_GT(bt::startAlike(burst, shifted), 0.9);  // 50 frames later: the same start
  bt::Signal other(bt::at(0.06));
  for (double& v : other) v = noise();
  EXPECT_LT(bt::startAlike(burst, other), 0.2);

  bt::Signal pulsing(n);
  const double swing = std::pow(10.0, 1.5 / 20.0);  // 3 dB peak to peak
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / bt::kRate;
    double tone = 0.0;
    for (int h = 1; h <= 6; ++h) tone += std::sin(2.0 * std::numbers::pi * h * 200.0 * t) / h;
    pulsing[i] =
        tone * std::pow(swing, std::sin(2.0 * std::numbers::pi * 5.0 * t)) + 0.01 * fresh[i];
  }
  EXPECT_NEAR(bt::vibratoLevelSwingDb(pulsing, 5.0, 2.0, 8.0), 3.0, 0.3);
  const std::vector<double> over = bt::harmonicsOverFloor(pulsing, 200.0, 2.0, 8.0);
  EXPECT_GT(over[0], over[5]);
  EXPECT_GT(over[5], 20.0);
  // A tone over noise at a known ratio reads that ratio, for white noise and for noise that
  // lies under 2 kHz alike; 10 dB more noise reads 10 dB less.
  const bt::Signal dark = bt::butterworth4(fresh, 2000.0, false);
  const double white = 0.01 * std::sqrt(10000.0 / 24000.0);  // its power from 50 Hz to 10 kHz
  for (const bool coloured : {false, true}) {
    SCOPED_TRACE(coloured ? "noise under 2 kHz" : "white noise");
    const bt::Signal& under = coloured ? dark : fresh;
    double power = 0.0;
    for (std::size_t i = bt::at(2.0); i < bt::at(8.0); ++i) power += under[i] * under[i];
    power /= static_cast<double>(bt::at(8.0) - bt::at(2.0));
    const double scale = coloured ? white / std::sqrt(power) : 0.01;
    const double inBand = coloured ? white * white : 0.01 * 0.01 * power * 10000.0 / 24000.0;
    bt::Signal clean(n), noisy(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double tone =
          std::sin(2.0 * std::numbers::pi * 200.0 * static_cast<double>(i) / bt::kRate);
      clean[i] = tone + scale * under[i];
      noisy[i] = tone + scale * std::sqrt(10.0) * under[i];
    }
    const double hnr = bt::harmonicsToNoiseDb(clean, 200.0, 2.0, 8.0);
    EXPECT_NEAR(hnr, 10.0 * std::log10(0.5 / inBand), 1.0);
    EXPECT_NEAR(hnr - bt::harmonicsToNoiseDb(noisy, 200.0, 2.0, 8.0), 10.0, 0.5);
  }
}

}  // namespace
