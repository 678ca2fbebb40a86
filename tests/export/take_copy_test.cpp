// Exporting reads the take and leaves the running game alone: copying and rendering in the
// middle of a pass changes nothing the game does afterwards, and the copy is the whole take
// whatever the pass has already replayed.
#include <gtest/gtest.h>

#include "audio/sample_bank.h"
#include "export/take.h"
#include "export/take_render.h"
#include "recorder/recorder_fixture.h"

namespace {

using recorder_test::kPlayAt;
using recorder_test::kRecordAt;
using recorder_test::padAt;

class TakeCopy : public ::testing::Test {
 protected:
  // The title, then a take with two notes and a shout, ended and started as a pass; runs to
  // `until` frames.
  static void perform(testing_game::Harness& h, long until) {
    const std::map<long, std::function<void()>> script = {
        {1, [&] { h.down(9, 302, 314); }},  // the title's Play
        {3, [&] { h.up(9); }},
        {10, [&] { h.down(8, kRecordAt.x, kRecordAt.y); }},
        {11, [&] { h.up(8); }},
        {140, [&] { h.down(2, padAt(3).x, padAt(3).y); }},
        {150, [&] { h.down(3, padAt(20).x, padAt(20).y); }},
        {160, [&] { h.down(4, 55, 912); }},
        {161, [&] { h.up(4); }},
        {200, [&] { h.up(2); }},
        {230, [&] { h.up(3); }},
        {260, [&] { h.down(8, kRecordAt.x, kRecordAt.y); }},
        {261, [&] { h.up(8); }},
        {300, [&] { h.down(8, kPlayAt.x, kPlayAt.y); }},
        {301, [&] { h.up(8); }},
    };
    while (h.frame() < until) {
      const auto it = script.find(static_cast<long>(h.frame()));
      if (it != script.end()) it->second();
      h.run(1);
    }
  }
};

TEST_F(TakeCopy, ExportingMidPassLeavesTheGameAsItWas) {
  audio::SampleBank bank;
  std::string error;
  ASSERT_TRUE(bank.load(NAY_ASSET_DIR, game::soundNameList(), &error)) << error;

  testing_game::Harness plain(headless::ScriptedAds::kNever),
      exporting(headless::ScriptedAds::kNever);
  perform(plain, 280);
  perform(exporting, 280);
  const std::optional<take::Take> held = take::copyTake(exporting.engine());
  ASSERT_TRUE(held.has_value());
  ASSERT_GE(held->dots.size(), 5u);

  perform(plain, 360);
  perform(exporting, 360);  // a pass is running: some dots are replayed already
  const std::optional<take::Take> midPass = take::copyTake(exporting.engine());
  ASSERT_TRUE(midPass.has_value());
  EXPECT_EQ(midPass->endFrame, held->endFrame);
  ASSERT_EQ(midPass->dots.size(), held->dots.size());
  for (std::size_t i = 0; i < held->dots.size(); ++i) {
    EXPECT_EQ(midPass->dots[i].kind, held->dots[i].kind);
    EXPECT_EQ(midPass->dots[i].frame, held->dots[i].frame);
  }
  std::int64_t frames = 0;
  EXPECT_TRUE(take::renderTake(*midPass, bank, [&](const std::int16_t*, int n) {
    frames += n;
    return true;
  }));
  EXPECT_EQ(frames, take::renderedFrames(*midPass));

  // From here both games run on alike: the same events, the same scene in the dumps.
  const auto a = testing_game::briefs(plain.run(200));
  const auto b = testing_game::briefs(exporting.run(200));
  EXPECT_EQ(a, b);
  EXPECT_EQ(testing_game::briefs(plain.dump()), testing_game::briefs(exporting.dump()));
  EXPECT_FALSE(game::exists(exporting.engine(), assets::Obj::O_reading_stick)) << "pass ended";
}

}  // namespace
