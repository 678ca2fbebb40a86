// Exporting reads the take and leaves the running game alone: copying and rendering in the
// middle of a pass changes nothing the game does afterwards, and the copy is the whole take
// whatever the pass has already replayed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

// The page renders a take from a bank of its own that holds only the sounds the render asks
// for (decoded then): sample for sample the render from the whole bank, asking for each sound
// the take plays and for none it does not; a sound that cannot be had stops the render.
TEST_F(TakeCopy, ABankFilledAsTheRenderAsksGivesTheSameSound) {
  audio::SampleBank whole;
  std::string error;
  ASSERT_TRUE(whole.load(NAY_ASSET_DIR, game::soundNameList(), &error)) << error;
  testing_game::Harness h(headless::ScriptedAds::kNever);
  perform(h, 280);
  const std::optional<take::Take> t = take::copyTake(h.engine());
  ASSERT_TRUE(t.has_value());

  std::vector<std::int16_t> want, got;
  const auto into = [](std::vector<std::int16_t>& out) {
    return [&out](const std::int16_t* pcm, int n) {
      out.insert(out.end(), pcm, pcm + 2 * static_cast<std::ptrdiff_t>(n));
      return true;
    };
  };
  ASSERT_TRUE(take::renderTake(*t, whole, into(want)));

  // The pads are played from their recipes, which the bank holds from the start; the sounds
  // with files come as they are asked for.
  audio::SampleBank lazy;
  lazy.resize(whole.size());
  const int voices = lazy.putCatalogueVoices(game::soundNameList());
  std::set<eng::SoundId> asked;
  const bool rendered = take::renderTake(*t, lazy, into(got), [&](eng::SoundId id) {
    asked.insert(id);
    if (lazy.sample(id).frames == 0) lazy.put(id, whole.sample(id));
    return true;
  });
  ASSERT_TRUE(rendered);
  EXPECT_EQ(got, want);
  // The two pads and the shout of the take, and nothing else.
  const std::vector<std::string> names = game::soundNameList();
  std::vector<std::string> playedNames;
  for (const eng::SoundId id : asked) playedNames.push_back(names[static_cast<std::size_t>(id)]);
  EXPECT_EQ(asked.size(), 3u) << testing::PrintToString(playedNames);
  // Of the sounds with files, only the take's shout was decoded.
  std::size_t held = 0;
  for (eng::SoundId id = 0; id < lazy.size(); ++id) {
    held += lazy.sample(id).frames > 0 && lazy.instrument(id) == nullptr ? 1 : 0;
  }
  EXPECT_GT(voices, 0);
  EXPECT_EQ(held, 1u);

  int frames = 0;
  EXPECT_FALSE(take::renderTake(
      *t, lazy, [&](const std::int16_t*, int n) { return (frames += n) > 0; },
      [](eng::SoundId) { return false; }));
  EXPECT_LT(frames, take::renderedFrames(*t));
}

}  // namespace
