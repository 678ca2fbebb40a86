/*
 * Writes small WAV files to a temporary directory and loads them into a SampleBank, checking ids,
 * contents and failures. Each sound goes through WavWriter into the sounds folder, and load gets
 * the parent directory plus bare names. Every file gets its own frame count or value, so a sample
 * can be traced back to its file.
 */
#include "audio/sample_bank.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio_test_util.h"

namespace {

using audio_test::TempDir;
using testing::HasSubstr;

// Writes dir/sounds/<name>.wav holding `frames` stereo frames of `value`.
void writeSound(const TempDir& dir, const std::string& name, int frames, std::int16_t value) {
  // Succeeds when the folder is already there, so a test can write several sounds.
  std::filesystem::create_directories(dir.file("sounds"));
  audio::WavWriter w;
  ASSERT_TRUE(w.open(dir.file("sounds/" + name + ".wav"), nullptr));
  const std::vector<std::int16_t> data(static_cast<std::size_t>(frames) * 2, value);
  ASSERT_TRUE(w.write(data.data(), frames, nullptr));
  ASSERT_TRUE(w.close(nullptr));
}

TEST(SampleBank, LoadsInTheOrderOfTheNames) {
  TempDir dir;
  writeSound(dir, "snd_b", 10, 2);
  // Written before snd_a, so ids taken from the order of creation would be the wrong way round.
  writeSound(dir, "snd_a", 20, 1);
  audio::SampleBank bank;
  std::string error;
  ASSERT_TRUE(bank.load(dir.path(), {"snd_a", "snd_b"}, &error)) << error;
  ASSERT_EQ(bank.size(), 2);
  EXPECT_EQ(bank.sample(0).frames, 20);
  EXPECT_EQ(bank.sample(0).data.front(), 1);
  EXPECT_EQ(bank.sample(1).frames, 10);
  EXPECT_EQ(bank.sample(1).data.front(), 2);
  // 30 stereo frames of two bytes per channel, 120 bytes in all.
  EXPECT_EQ(bank.bytes(), (20u + 10u) * 2u * sizeof(std::int16_t));
}

TEST(SampleBank, FirstBadFileStopsTheLoadAndIsNamed) {
  TempDir dir;
  writeSound(dir, "snd_a", 10, 1);
  writeSound(dir, "snd_c", 10, 3);
  { std::ofstream(dir.file("sounds/snd_bad.wav")) << "not a wav"; }

  audio::SampleBank bank;
  // Gives the bank one sound to lose, so the failed loads below can show that it is kept.
  ASSERT_TRUE(bank.load(dir.path(), {"snd_a"}, nullptr));

  struct Case {
    std::vector<std::string> names;
    std::string named;
  };
  // The bad name comes after one that loads, so part of the work is done when the load fails. In
  // the second case snd_nope has no file either, but the error must name snd_bad, which comes
  // first.
  const Case cases[] = {
      {{"snd_a", "snd_missing", "snd_c"}, "/sounds/snd_missing.wav"},
      {{"snd_a", "snd_bad", "snd_nope"}, "/sounds/snd_bad.wav"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(bank.load(dir.path(), c.names, &error));
    EXPECT_THAT(error, HasSubstr(dir.path() + c.named));
    EXPECT_EQ(bank.size(), 1) << "a failed load keeps what the bank held";
  }
}

}  // namespace
