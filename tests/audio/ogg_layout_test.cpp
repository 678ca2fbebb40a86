// A compressed sound's comment says how its decoded frames become the sound: the padding
// dropped, a loop's wrap blended, a held stretch repeated. A comment that does not add up is
// refused rather than read as something else.
#include "audio/ogg_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using audio::OggLayout;

TEST(OggLayout, ReadsTheCommentsWordsAndRefusesOnesThatDoNotAddUp) {
  struct Case {
    const char* comment;
    bool ok;
    OggLayout want;
  };
  const Case cases[] = {
      {"nay-pad=4800 frames=1000", true, {true, 4800, 1000, 0, 0, 0, 0}},
      {"COMMENT=nay-pad=10 frames=50 join=10", true, {true, 10, 50, 10, 0, 0, 0}},
      {"nay-pad=8 frames=120 hold=20 period=30 repeats=2 join=5",
       true,
       {true, 8, 120, 5, 20, 30, 2}},
      {"nay-pad=8 frames=120 join=5 repeats=2 period=30 hold=20",
       true,
       {true, 8, 120, 5, 20, 30, 2}},
      {"title=a pad", true, {}},  // not ours: the whole stream is the sound
      {"nay-pad=10", false, {}},
      {"nay-pad=10 frames=0", false, {}},
      {"nay-pad=10 frames=50 join=11", false, {}},  // more than the lead-in holds
      {"nay-pad=10 frames=5 join=6", false, {}},    // more than the loop holds
      {"nay-pad=10 frames=50 speed=2", false, {}},  // a word nobody knows
      {"nay-pad=10 frames=-5", false, {}},
      {"nay-pad=10 frames=5x", false, {}},
      {"nay-pad=10 frames=99999999999999999999", false, {}},
      {"nay-pad=8 frames=100 hold=20 period=30", false, {}},                   // no repeats
      {"nay-pad=8 frames=100 period=30 repeats=2", false, {}},                 // no start
      {"nay-pad=8 frames=100 hold=20 period=30 repeats=3 join=5", false, {}},  // 10 carried
      {"nay-pad=8 frames=100 hold=4 period=30 repeats=2 join=5", false, {}},   // no lead-in
      {"nay-pad=8 frames=100 hold=20 period=4 repeats=2 join=5", false, {}},   // blend > period
      {"nay-pad=8 frames=100 hold=20 period=30 repeats=4611686018427387904", false, {}},
      {"nay-pad=8 frames=1000000000 hold=20 period=30 repeats=33333332 join=5", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    OggLayout got;
    got.pad = 77;  // what a refused comment must leave alone
    ASSERT_EQ(audio::readLayout(c.comment, &got), c.ok);
    if (!c.ok) {
      EXPECT_EQ(got.pad, 77);
      continue;
    }
    if (!c.want.given) {
      EXPECT_FALSE(got.given);
      continue;
    }
    EXPECT_TRUE(got.given);
    EXPECT_EQ(got.pad, c.want.pad);
    EXPECT_EQ(got.frames, c.want.frames);
    EXPECT_EQ(got.join, c.want.join);
    EXPECT_EQ(got.hold, c.want.hold);
    EXPECT_EQ(got.period, c.want.period);
    EXPECT_EQ(got.repeats, c.want.repeats);
  }
}

// Mono frames numbered by position, so that where each came from can be read off.
std::vector<std::int16_t> ramp(int frames, int from) {
  std::vector<std::int16_t> v(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    v[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(from + i);
  return v;
}

TEST(OggLayout, AHeldStretchIsRepeatedWithEachCopysEndBlendedIntoItsLeadIn) {
  // Carried between paddings of 3: a head of 6, a period of 8 (frames 6..13), a tail of 4.
  OggLayout layout;
  ASSERT_TRUE(audio::readLayout("nay-pad=3 frames=34 hold=6 period=8 repeats=2 join=2", &layout));
  std::vector<std::int16_t> decoded = ramp(3, 900);
  const std::vector<std::int16_t> carried = ramp(18, 100);
  decoded.insert(decoded.end(), carried.begin(), carried.end());
  const std::vector<std::int16_t> after = ramp(3, 950);
  decoded.insert(decoded.end(), after.begin(), after.end());

  std::vector<std::int16_t> sound;
  std::string why;
  ASSERT_TRUE(audio::cutSound(decoded, 1, layout, &sound, &why)) << why;
  ASSERT_EQ(sound.size(), 34u);
  // Each repeated copy ends blended towards frames 4 and 5 (104, 105), the lead-in of its
  // start: frame 12 (112) half way to 104, frame 13 (113) all the way to 105.
  const std::vector<std::int16_t> period{106, 107, 108, 109, 110, 111, 108, 105};
  std::vector<std::int16_t> want = ramp(6, 100);
  for (int r = 0; r < 2; ++r) want.insert(want.end(), period.begin(), period.end());
  const std::vector<std::int16_t> rest = ramp(12, 106);  // the first period as carried, the tail
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(sound, want);
}

TEST(OggLayout, ALoopsEndIsBlendedIntoItsLeadInAndAStreamOfTheWrongLengthRefused) {
  OggLayout layout;
  ASSERT_TRUE(audio::readLayout("nay-pad=2 frames=4 join=2", &layout));
  // Stereo: left counts up, right counts down.
  const std::vector<std::int16_t> decoded{50, -50, 60, -60, 1, -1, 2, -2,
                                          3,  -3,  4,  -4,  7, -7, 8, -8};
  std::vector<std::int16_t> sound;
  std::string why;
  ASSERT_TRUE(audio::cutSound(decoded, 2, layout, &sound, &why)) << why;
  const std::vector<std::int16_t> want{1, -1, 2, -2, 27, -27, 60, -60};
  EXPECT_EQ(sound, want);

  const std::vector<std::int16_t> shorter(decoded.begin(), decoded.end() - 2);
  sound = {9};
  EXPECT_FALSE(audio::cutSound(shorter, 2, layout, &sound, &why));
  EXPECT_EQ(why, "decodes to 7 frames, not 8");
  EXPECT_EQ(sound, std::vector<std::int16_t>{9});
}

}  // namespace
