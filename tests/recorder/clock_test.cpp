// The recording clock's drawing, the record-state readout and the level bar.
#include "recorder/clock.h"

#include "recorder/record_button.h"
#include "recorder/recorder_fixture.h"

namespace {

using assets::Obj;
using recorder_test::kRecordAt;
using recorder_test::RecorderTest;
using testing_game::only;
using testing_game::Value;

using Clock = RecorderTest;

// "x align text" for every white font-0 text at the given top.
std::vector<std::string> textsAt(const std::vector<Value>& ev, double top) {
  // Texts keep their drawing order, which the expected lists rely on. The top is compared exactly,
  // and x is cut to a whole number.
  std::vector<std::string> out;
  for (const Value& t : only(ev, "text")) {
    if (t.n("y") != top) continue;
    EXPECT_EQ(t.n("font"), 0);
    const Value& rgb = t["rgb"];
    // With channels of at most 255, the sum reaches 765 only if all three are full.
    EXPECT_EQ(rgb[0].num + rgb[1].num + rgb[2].num, 3 * 255) << "white";
    out.push_back(std::to_string(static_cast<int>(t.n("x"))) + " " + t.s("align") + " " +
                  t.s("text"));
  }
  return out;
}

// Seconds below ten are drawn as two texts, a "0" at 335 and the digit at 355; from ten on, one
// text at 335 holds both digits. Minutes are neither padded nor shortened, and being right-aligned
// at 323 they grow to the left.
TEST_F(Clock, DrawsTwoDigitSecondsAndRightAlignedMinutes) {
  struct Case {
    int secs, mins;
    std::vector<std::string> texts;  // minutes first: they are placed before the seconds
  };
  const std::vector<Case> cases = {
      {0, 0, {"323 right 0", "335 left 0", "355 left 0"}},
      {7, 0, {"323 right 0", "335 left 0", "355 left 7"}},
      {9, 3, {"323 right 3", "335 left 0", "355 left 9"}},
      {10, 0, {"323 right 0", "335 left 10"}},
      {59, 12, {"323 right 12", "335 left 59"}},
      {15, 1234, {"323 right 1234", "335 left 15"}},
  };
  for (const Case& c : cases) {
    game::setClock(e(), c.secs, c.mins);
    EXPECT_EQ(textsAt(h.dump(), 90), c.texts) << c.secs << " " << c.mins;
  }
}

TEST_F(Clock, HiddenClockDrawsNothingAndKeepsItsValuesUntilARecordingStarts) {
  // Values other than zero let the test tell a clock that is merely hidden from one that was
  // reset. The cancelled start leaves 42 and 2 in place, while a real recording starts again from
  // zero.
  game::setClock(e(), 42, 2);
  tap(kRecordAt);
  h.run(10);
  tap(kRecordAt);  // cancel
  EXPECT_TRUE(textsAt(h.dump(), 90).empty());
  EXPECT_FALSE(h.find(Obj::O_two_dots)->visible);
  EXPECT_EQ(game::clockSeconds(e())->secs, 42);
  EXPECT_EQ(game::clockMinutes(e())->mins, 2);
  h.run(200);
  EXPECT_TRUE(textsAt(h.dump(), 90).empty());
  startRecording();
  EXPECT_EQ(textsAt(h.dump(), 90),
            (std::vector<std::string>{"323 right 0", "335 left 0", "355 left 0"}));
}

TEST_F(Clock, RecordStateReadoutDrawsTheStateCentred) {
  // The readout is created by hand here. Its number goes from 0 to 1 when recording starts and to
  // 2 at the next tap on the record button.
  game::create(e(), Obj::O_draw_recording, 0, 0);
  EXPECT_EQ(textsAt(h.dump(), 600), (std::vector<std::string>{"350 center 0"}));
  startRecording();
  EXPECT_EQ(textsAt(h.dump(), 600), (std::vector<std::string>{"350 center 1"}));
  tap(kRecordAt);
  EXPECT_EQ(textsAt(h.dump(), 600), (std::vector<std::string>{"350 center 2"}));
}

TEST_F(Clock, LevelBarStepsWithTheArrowKeysAndStopsAtBothEnds) {
  const eng::Instance& bar = *h.find(Obj::O_bar_up);
  EXPECT_EQ(bar.picture, assets::pic(assets::Pic::S_bar_up));
  EXPECT_EQ(bar.frame, 0);
  struct Step {
    eng::Key key;
    double frame;
  };
  // Starting at frame 0, the first Down has no effect, four Ups reach 4, and the fifth stays
  // there. Down then gives 3, which Back leaves alone.
  const std::vector<Step> steps = {{eng::Key::Down, 0}, {eng::Key::Up, 1},  {eng::Key::Up, 2},
                                   {eng::Key::Up, 3},   {eng::Key::Up, 4},  {eng::Key::Up, 4},
                                   {eng::Key::Down, 3}, {eng::Key::Back, 3}};
  for (const Step& s : steps) {
    h.key(s.key);
    h.run(1);
    EXPECT_EQ(bar.frame, s.frame);
    // The picture's frame stands for the level, so it must not animate by itself.
    EXPECT_EQ(bar.animSpeed, 0);
  }
}

}  // namespace
