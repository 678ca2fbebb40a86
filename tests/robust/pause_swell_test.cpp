// A pass paused and resumed: pause rests every row (its counter to 0, its nay to scale 1)
// under notes the take still holds; their off dots later must not leave a row counting below
// 0, or its nay swollen for the rest of the pass.
#include <gtest/gtest.h>

#include "recorder/recorder_fixture.h"

namespace {

using assets::Obj;
using recorder_test::kPlayAt;
using recorder_test::kRecordAt;
using recorder_test::padAt;
using recorder_test::RecorderTest;

class PauseSwell : public RecorderTest {
 protected:
  // A take: a2 held from 10 to 100, a3 from 150 to 200, b3 from 20 to 300; 340 frames long.
  void SetUp() override {
    RecorderTest::SetUp();
    h.audio.defaultFrames = 1000;  // the notes outlast their holds
    const long f = countIn();
    Script script;
    const auto at = [&](long k, std::function<void()> a) { script[f + k].push_back(a); };
    at(10, [this] { h.down(0, padAt(1).x, padAt(1).y); });
    at(20, [this] { h.down(1, padAt(8).x, padAt(8).y); });
    at(100, [this] { h.up(0); });
    at(150, [this] { h.down(2, padAt(2).x, padAt(2).y); });
    at(200, [this] { h.up(2); });
    at(300, [this] { h.up(1); });
    at(330, [this] { h.down(9, kRecordAt.x, kRecordAt.y); });
    at(331, [this] { h.up(9); });
    play(script, f + 340);
  }
  void press(recorder_test::Point p) {
    h.down(8, p.x, p.y);
    h.run(1);
    h.up(8);
  }
};

TEST_F(PauseSwell, OffDotsAfterAResumeLeaveTheRowsAtRest) {
  tap(kPlayAt);
  h.run(80);       // both notes sound; a2's last anim dot before its off dot is behind the stick
  press(kPlayAt);  // pause
  h.run(10);
  press(kPlayAt);  // resume
  const game::Globals& g = h.globals();
  int lowest = 0;
  for (int i = 0; i < 130; ++i) {  // past a2's and a3's off dots, well before b3's
    h.run(1);
    lowest = std::min({lowest, g.backsize1, g.backsize2, g.backsize3, g.backsize4});
  }
  ASSERT_NE(h.find(Obj::O_reading_stick), nullptr) << "the pass still runs";
  EXPECT_EQ(lowest, 0) << "a row counted below 0";
  EXPECT_EQ(g.backsize1, 0);
  EXPECT_EQ(h.find(Obj::O_nay_1)->xscale, 1) << "row a's nay stays swollen after a3's note";
  EXPECT_EQ(g.backsize2, 1) << "b3 is still held in the take";
}

}  // namespace
