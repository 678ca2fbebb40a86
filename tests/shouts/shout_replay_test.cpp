// A recorded shout comes back in playback: the same variant, the button lit again and put out
// by its own timer after its count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using assets::Obj;
using testing_game::Harness;
using testing_game::only;

void tap(Harness& h, double x, double y) {
  h.down(0, x, y);
  h.run(1);
  h.up(0);
  h.run(1);
}

TEST(ShoutReplay, RecordedVariantReplaysAndTheButtonGoesDarkAfterItsCount) {
  constexpr int kHalaLit = 40;
  Harness h(headless::ScriptedAds::kNever, 11);
  h.run(1);
  h.pressPlay();
  h.run(1);
  tap(h, 60, 109);  // O_record: count-in
  h.run(115);
  ASSERT_TRUE(game::exists(h.engine(), Obj::O_writing_stick));
  h.run(20);
  h.down(0, 156, 912);  // O_button_hala
  const auto live = only(h.run(1), "play");
  h.up(0);
  ASSERT_EQ(live.size(), 1u);
  const std::string variant = live[0].s("snd");
  h.run(kHalaLit + 30);
  tap(h, 60, 109);  // ends the take
  ASSERT_TRUE(game::exists(h.engine(), Obj::O_play_record));
  eng::Instance& hala = *h.find(Obj::O_button_hala);
  ASSERT_EQ(hala.frame, 0);

  tap(h, 215, 109);  // O_play_record: a pass
  int replays = 0;
  for (int f = 0; f < 200 && replays == 0; ++f) {
    for (const auto& e : only(h.run(1), "play"))
      if (e.s("snd").rfind("snd_hala_", 0) == 0) {
        ++replays;
        EXPECT_EQ(e.s("snd"), variant);
      }
  }
  ASSERT_EQ(replays, 1);
  EXPECT_EQ(hala.frame, 1);
  h.run(kHalaLit - 1);
  EXPECT_EQ(hala.frame, 1);
  h.run(1);
  EXPECT_EQ(hala.frame, 0);
}

}  // namespace
