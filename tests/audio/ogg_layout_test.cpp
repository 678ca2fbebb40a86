// A compressed sound's comment says how its decoded frames become the sound: the padding
// dropped, a loop's wrap blended. A comment that does not add up is refused rather than read
// as something else.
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
      {"nay-pad=4800 frames=1000", true, {true, 4800, 1000, 0}},
      {"COMMENT=nay-pad=10 frames=50 join=10", true, {true, 10, 50, 10}},
      {"nay-pad=8 join=5 frames=120", true, {true, 8, 120, 5}},
      {"title=a pad", true, {}},  // not ours: the whole stream is the sound
      {"nay-pad=10", false, {}},
      {"nay-pad=10 frames=0", false, {}},
      {"nay-pad=10 frames=50 join=11", false, {}},  // more than the lead-in holds
      {"nay-pad=10 frames=5 join=6", false, {}},    // more than the loop holds
      {"nay-pad=10 frames=50 speed=2", false, {}},  // a word nobody knows
      {"nay-pad=10 frames=-5", false, {}},
      {"nay-pad=10 frames=5x", false, {}},
      {"nay-pad=10 frames=99999999999999999999", false, {}},
      // A held stretch the reader once repeated: no file has one now.
      {"nay-pad=8 frames=120 hold=20 period=30 repeats=2 join=5", false, {}},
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
  }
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
