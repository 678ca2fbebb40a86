// The Ogg Vorbis copies of the generated sounds, as the browser build decodes them: each
// decodes to exactly its WAV's length, in step with it (no shift from the padding round it),
// each looping sound still joins without a click after the lossy round trip, and each pad's
// held tone, carried once and repeated by the reader, is the tone the WAV holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "asset_files.h"
#include "assets/catalog.h"
#include "assets/looping_sounds.h"
#include "audio/ogg_reader.h"
#include "sound_measures.h"

namespace {

std::vector<std::string> catalogueSounds() {
  int count = 0;
  const char* const* names = assets::soundNames(&count);
  return {names, names + count};
}

std::string oggPath(const std::string& name) {
  return asset_test::kAssetDir + "/sounds/" + name + ".ogg";
}

// The energy of `decoded` shifted by `shift` samples less `wav`, against the energy of `wav`,
// over [from, to), in dB.
double errorDb(const std::vector<std::int16_t>& wav, const std::vector<std::int16_t>& decoded,
               int shift, std::size_t from, std::size_t to) {
  double error = 0.0, signal = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double w = wav[i];
    const double d = decoded[static_cast<std::size_t>(static_cast<long>(i) + shift)] - w;
    error += d * d;
    signal += w * w;
  }
  return 10.0 * std::log10(error / signal);
}

TEST(OggSounds, DecodeToTheWavLengthAndInStep) {
  for (const std::string& name : catalogueSounds()) {
    SCOPED_TRACE(name);
    const auto wav = asset_test::readWav(name);
    ASSERT_TRUE(wav.has_value());
    audio::Sample decoded;
    std::string error;
    ASSERT_TRUE(audio::readOgg(oggPath(name), &decoded, &error)) << error;
    EXPECT_EQ(decoded.channels, wav->channels);
    ASSERT_EQ(decoded.data.size(), wav->samples.size());
    ASSERT_GT(wav->samples.size(), 200u);
    // In step: close to the WAV as it is, and closer than a few samples either way (a sound
    // with a period shorter than that could match itself a period off), over a second round
    // its loudest sample.
    const std::vector<std::int16_t>& w = wav->samples;
    const std::size_t edge = 8, n = w.size();
    EXPECT_LT(errorDb(w, decoded.data, 0, edge, n - edge), -10.0);
    const auto loudest = static_cast<std::size_t>(
        std::max_element(w.begin(), w.end(),
                         [](int a, int b) { return std::abs(a) < std::abs(b); }) -
        w.begin());
    const std::size_t from = std::max(edge, loudest > 24000 ? loudest - 24000 : 0);
    const std::size_t to = std::min(n - edge, loudest + 24000);
    const double atZero = errorDb(w, decoded.data, 0, from, to);
    for (const int shift : {-3, -2, -1, 1, 2, 3})
      EXPECT_LT(atZero, errorDb(w, decoded.data, shift, from, to)) << "shifted " << shift;
  }
}

TEST(OggSounds, LoopsJoinWithoutAClickAfterDecoding) {
  const double kMinus60Dbfs = 32768.0 * 0.001;
  int loops = 0;
  for (const std::string& name : catalogueSounds()) {
    if (!assets::isLoopingSound(name)) continue;
    ++loops;
    SCOPED_TRACE(name);
    audio::Sample s;
    std::string error;
    ASSERT_TRUE(audio::readOgg(oggPath(name), &s, &error)) << error;
    std::vector<double> x;
    for (std::size_t i = 0; i < s.data.size(); i += static_cast<std::size_t>(s.channels))
      x.push_back(s.data[i]);
    ASSERT_GT(x.size(), 4800u);
    EXPECT_LT(asset_test::seamJump(x, 480), kMinus60Dbfs);
  }
  EXPECT_EQ(loops, 15);
}

// The pads carry one period of their held tone. The WAV's tone really repeats there (so
// nothing is lost by carrying it once), and where the reader repeats it the decoded sound
// steps no further than it does anywhere near (no click at any copy's end).
TEST(OggSounds, PadsRepeatTheirHeldToneAsTheWavHoldsItWithoutAClick) {
  int held = 0;
  for (const std::string& name : catalogueSounds()) {
    audio::Sample s;
    audio::OggLayout layout;
    std::string error;
    ASSERT_TRUE(audio::readOgg(oggPath(name), &s, &error, &layout)) << error;
    if (layout.repeats == 0) continue;
    ++held;
    SCOPED_TRACE(name);
    const auto wav = asset_test::readWav(name);
    ASSERT_TRUE(wav.has_value());
    ASSERT_EQ(wav->channels, 1);
    const std::vector<std::int16_t>& w = wav->samples;
    const auto at = [&](long i) { return static_cast<double>(w[static_cast<std::size_t>(i)]); };
    double diff = 0.0, signal = 0.0;
    for (long r = 1; r <= layout.repeats; ++r) {
      for (long k = 0; k < layout.period; ++k) {
        const double d = at(layout.hold + r * layout.period + k) - at(layout.hold + k);
        diff += d * d;
        signal += at(layout.hold + k) * at(layout.hold + k);
      }
    }
    EXPECT_LT(10.0 * std::log10(diff / signal), -40.0) << "the WAV's tone does not repeat";
    // Round every place a copy ends and the next starts, the largest second difference within
    // the blend either side, against the same span round the first period's start (where the
    // codec ran straight on from the lead-in into it).
    const auto largestStep = [&](long from, long to) {
      double most = 0.0;
      for (long i = from; i < to; ++i) {
        const auto x = [&](long j) {
          return static_cast<double>(s.data[static_cast<std::size_t>(j)]);
        };
        most = std::max(most, std::fabs(x(i + 1) - 2.0 * x(i) + x(i - 1)));
      }
      return most;
    };
    const double natural = largestStep(layout.hold - layout.join, layout.hold + layout.join);
    for (long r = 1; r <= layout.repeats; ++r) {
      const long seam = layout.hold + r * layout.period;
      const double across = largestStep(seam - layout.join, seam + layout.join);
      EXPECT_LT(across, 1.25 * natural) << "copy " << r;
    }
  }
  EXPECT_EQ(held, 24);
}

}  // namespace
