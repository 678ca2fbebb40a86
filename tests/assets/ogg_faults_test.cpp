// A sound file that was cut short or damaged on its way (a dropped download, a bad cache) is
// refused with its name, and a bank that meets one keeps what it held: it is never decoded
// into noise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../audio/audio_test_util.h"
#include "asset_files.h"
#include "audio/ogg_pages.h"
#include "audio/ogg_reader.h"
#include "audio/sample_bank.h"

namespace {

using testing::HasSubstr;

// Each test derives its damaged inputs from this one sound, so the offsets used below, such as 58
// and 40, depend on this file's page layout.
const std::string kFixture = "snd_click";  // a small real file, a few pages long

std::vector<std::uint8_t> fixture() {
  return asset_test::readBytes(asset_test::kAssetDir + "/sounds/" + kFixture + ".ogg");
}

TEST(OggFaults, CutOrDamagedFilesAreRefusedWithTheirName) {
  const std::vector<std::uint8_t> whole = fixture();
  // Guards the offsets below: an empty or tiny fixture would make whole.size() - 200 wrap round
  // and cut(58) read past the end.
  ASSERT_GT(whole.size(), 1000u);
  const auto cut = [&](std::size_t n) {
    return std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n));
  };
  // Flips a single bit and leaves the length alone, so the page structure stays whole and only the
  // checksum can give the damage away.
  const auto flipped = [&](std::size_t at) {
    std::vector<std::uint8_t> b = whole;
    b[at] ^= 0x10;
    return b;
  };
  std::vector<std::uint8_t> longer = whole;
  // Five bytes that start like a page but are far short of the 27-byte page header.
  longer.insert(longer.end(), {'O', 'g', 'g', 'S', 0});
  const auto wav = asset_test::readBytes(asset_test::soundPath(kFixture));

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  };
  // The 58-byte cut falls exactly on a page boundary: what remains is intact, so the refusal has
  // to come from the stream never reaching its last page.
  const Case cases[] = {
      {"empty", {}, "empty"},
      {"cut in half", cut(whole.size() / 2), "cut short"},
      {"one byte short", cut(whole.size() - 1), "cut short"},
      {"cut after a whole page", cut(58), "last page is missing"},
      {"a byte of sound changed", flipped(whole.size() - 200), "checksum"},
      {"a byte of the headers changed", flipped(40), "checksum"},
      {"more after the last page", longer, "after the last page"},
      {"a WAV file", wav, "not an Ogg page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    audio::Sample out;
    // A marker value: if a refused parse wrote to its output, the 7 would be gone.
    out.frames = 7;
    std::string error;
    EXPECT_FALSE(audio::parseOgg(c.bytes, "sounds/snd_click.ogg", &out, &error));
    EXPECT_THAT(error, HasSubstr("sounds/snd_click.ogg: "));
    EXPECT_THAT(error, HasSubstr(c.says));
    EXPECT_EQ(out.frames, 7);  // untouched
  }
  // The control: the undamaged bytes must parse, or the refusals above would prove nothing.
  audio::Sample out;
  std::string error;
  EXPECT_TRUE(audio::parseOgg(whole, "whole", &out, &error)) << error;
}

// The generator numbers every stream itself: each page gets the serial and a right checksum,
// and the sound is the same; a damaged file is refused untouched.
TEST(OggFaults, ASerialIsSetOnEveryPageAndTheSoundStaysTheSame) {
  std::vector<std::uint8_t> bytes = fixture();
  std::string why;
  ASSERT_TRUE(audio::setOggSerial(bytes.data(), bytes.size(), 0x12345678u, &why)) << why;
  // An Ogg page's checksum covers its serial, so this fails if a serial was changed without
  // recomputing the sum.
  ASSERT_TRUE(audio::checkOggPages(bytes.data(), bytes.size(), &why)) << why;
  int pages = 0;
  // The bound leaves room for a full page header, which keeps the four serial bytes at offset 14
  // inside the buffer.
  for (std::size_t at = 0; at + 27 <= bytes.size(); ++at) {
    if (std::memcmp(&bytes[at], "OggS", 4) != 0) continue;
    ++pages;
    EXPECT_EQ(asset_test::little32(&bytes[at + 14]), 0x12345678u) << "page at " << at;
  }
  EXPECT_GT(pages, 2);
  audio::Sample before, after;
  std::string error;
  ASSERT_TRUE(audio::parseOgg(fixture(), "before", &before, &error)) << error;
  ASSERT_TRUE(audio::parseOgg(bytes, "after", &after, &error)) << error;
  EXPECT_EQ(after.data, before.data);

  // Only the end is missing, so the earlier pages are still whole. Renumbering page by page before
  // finding the cut would leave serial 7 in them and differ from the kept copy.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 10);
  const std::vector<std::uint8_t> kept = cut;
  EXPECT_FALSE(audio::setOggSerial(cut.data(), cut.size(), 7u, &why));
  EXPECT_THAT(why, HasSubstr("cut short"));
  EXPECT_EQ(cut, kept);
}

TEST(OggFaults, ABankMeetingADamagedFileNamesItAndKeepsWhatItHad) {
  audio_test::TempDir dir;
  std::filesystem::create_directories(dir.file("sounds"));
  const std::vector<std::uint8_t> whole = fixture();
  const auto put = [&](const std::string& name, std::size_t bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // bank reads it.
    std::ofstream(dir.file("sounds/" + name + ".ogg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<long>(bytes));
  };
  put("snd_good", whole.size());
  put("snd_cut", whole.size() - 300);

  audio::SampleBank bank;
  std::string error;
  ASSERT_TRUE(bank.load(dir.path(), {"snd_good"}, &error, audio::SoundFiles::Ogg)) << error;
  ASSERT_EQ(bank.size(), 1);
  // The good sound comes first in the list, so the failure arrives after a readable file; the size
  // must still be 1.
  EXPECT_FALSE(bank.load(dir.path(), {"snd_good", "snd_cut"}, &error, audio::SoundFiles::Ogg));
  EXPECT_THAT(error, HasSubstr("/sounds/snd_cut.ogg: cut short"));
  EXPECT_EQ(bank.size(), 1);
}

}  // namespace
