// The Ogg Vorbis copies of the generated sounds, as the browser build decodes them: each
// decodes to exactly its WAV's length, in step with it (no shift from the padding round it),
// and each looping sound still joins without a click after the lossy round trip.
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

// The catalogue's sounds that have files (the pads have none).
std::vector<std::string> catalogueSounds() {
  int count = 0;
  const char* const* names = assets::soundNames(&count);
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    if (!assets::soundIsVoice(i)) files.push_back(names[i]);
  }
  return files;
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

}  // namespace
