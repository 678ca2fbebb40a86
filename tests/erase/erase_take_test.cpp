// The erase question reached the way a player reaches it: a take recorded and held, the record
// button pressed again, then Yes or No.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pads/pad.h"
#include "support/harness.h"

namespace {

using assets::Obj;
using testing_game::briefs;
using testing_game::Harness;
using testing_game::only;
using testing_game::Value;

constexpr double kRecordX = 60, kRecordY = 109;
constexpr int kCountInFrames = 115;

bool has(Harness& h, Obj o) {
  return game::exists(h.engine(), o);
}

void tap(Harness& h, double x, double y) {
  h.down(0, x, y);
  h.run(1);
  h.up(0);
  h.run(1);
}

int dotCount(Harness& h) {
  int n = 0;
  const int kinds =
      static_cast<int>(Obj::O_end_record_dot) - static_cast<int>(Obj::O_recording_dot_A1on) + 1;
  for (int k = 0; k < kinds; ++k)
    n += h.engine().scene().count(assets::id(assets::offset(Obj::O_recording_dot_A1on, k)));
  return n;
}

// Every instance's vars from a dump of the next frame, by type (the first of each).
std::map<std::string, Value> dumpVars(Harness& h) {
  std::map<std::string, Value> out;
  for (const Value& e : only(h.dump(), "inst")) out.emplace(e.s("obj"), e["vars"]);
  return out;
}

std::string numbers(const Value& vars) {
  std::string out;
  for (const auto& [name, v] : vars.obj) out += name + "=" + std::to_string(v.num) + " ";
  return out;
}

class ErasingATake : public ::testing::Test {
 protected:
  // Records a pad note and a shout, ends the take and opens the question.
  void SetUp() override {
    h.run(1);
    h.pressPlay();
    h.run(1);
    tap(h, kRecordX, kRecordY);
    h.run(kCountInFrames);
    ASSERT_TRUE(has(h, Obj::O_writing_stick));
    h.down(1, 380, 530);  // O_click_c3
    h.run(40);
    h.up(1);
    h.run(1);
    tap(h, 257, 912);  // O_button_l7n1
    h.run(80);
    tap(h, kRecordX, kRecordY);
    ASSERT_TRUE(has(h, Obj::O_play_record));
    dots = dotCount(h);
    ASSERT_GE(dots, 4);  // on, anim, off, the shout and the end dot
    before = dumpVars(h);
    ASSERT_EQ(before["O_record"].n("recording"), 2);
    ASSERT_GT(before["O_timer_sec"].n("secs"), 0);
    tap(h, kRecordX, kRecordY);
    ASSERT_TRUE(has(h, Obj::O_are_you_sure_Q));
    ASSERT_TRUE(has(h, Obj::O_are_you_sure_Y));
    ASSERT_TRUE(has(h, Obj::O_are_you_sure_N));
  }
  Harness h{headless::ScriptedAds::kNever};
  int dots = 0;
  std::map<std::string, Value> before;
};

TEST_F(ErasingATake, YesErasesTheTakeAndCountsInANewOne) {
  h.down(0, 390, 424);
  h.run(1);
  h.up(0);
  const auto ev = h.run(1);
  EXPECT_EQ(dotCount(h), 0);
  EXPECT_FALSE(has(h, Obj::O_play_record));
  EXPECT_TRUE(has(h, Obj::O_1234));
  EXPECT_EQ(briefs(only(ev, "play")), (std::vector<std::string>{"play snd_1234 1"}));
  EXPECT_EQ(dumpVars(h)["O_record"].n("recording"), 0);
  h.run(kCountInFrames);
  EXPECT_FALSE(has(h, Obj::O_are_you_sure_Q));
  EXPECT_TRUE(has(h, Obj::O_writing_stick)) << "recording again after the count-in";
  EXPECT_EQ(dumpVars(h)["O_record"].n("recording"), 1);
}

TEST_F(ErasingATake, NoLeavesTheTakeTheStateAndTheClock) {
  h.down(0, 224, 424);
  h.run(1);
  h.up(0);
  const auto ev = h.run(3);
  EXPECT_EQ(briefs(only(ev, "play")), (std::vector<std::string>{"play snd_click 1"}));
  EXPECT_FALSE(has(h, Obj::O_are_you_sure_Q));
  EXPECT_FALSE(has(h, Obj::O_1234));
  EXPECT_TRUE(has(h, Obj::O_play_record));
  EXPECT_EQ(dotCount(h), dots);
  auto after = dumpVars(h);
  for (const char* obj : {"O_record", "O_timer_sec", "O_timer_min"})
    EXPECT_EQ(numbers(after[obj]), numbers(before[obj])) << obj;

  tap(h, kRecordX, kRecordY);
  EXPECT_TRUE(has(h, Obj::O_are_you_sure_Y)) << "the record button asks again";
}

// The transport answers while the question is up; the answer decides whether the pass goes on.
class ErasingDuringAPass : public ErasingATake {
 protected:
  // Starts a pass, answers, and returns where the reading stick stood after the answer.
  double answerDuringAPass(double answerX) {
    tap(h, 215, 109);  // O_play_record
    EXPECT_TRUE(has(h, Obj::O_reading_stick));
    EXPECT_TRUE(has(h, Obj::O_are_you_sure_Q));
    h.down(0, answerX, 424);
    h.run(1);
    h.up(0);
    h.run(1);
    const eng::Instance* stick = h.find(Obj::O_reading_stick);
    const double x = stick != nullptr ? stick->x : -1;
    h.run(10);
    return x;
  }
};

TEST_F(ErasingDuringAPass, YesStopsThePass) {
  answerDuringAPass(390);
  EXPECT_FALSE(has(h, Obj::O_reading_stick));
  EXPECT_FALSE(has(h, Obj::O_play_record));
  EXPECT_FALSE(has(h, Obj::O_stop_record));
}

TEST_F(ErasingDuringAPass, NoLetsThePassRun) {
  const double x = answerDuringAPass(224);
  ASSERT_TRUE(has(h, Obj::O_reading_stick));
  EXPECT_EQ(h.find(Obj::O_reading_stick)->x, x + 10) << "still moving";
  EXPECT_TRUE(has(h, Obj::O_stop_record));
}

// A note the pass replays is the pass's. A finger that pressed its pad just before the on dot
// and lifted while the replay held the pad leaves the pad's latch set; the panel's let-go clears
// it without cutting the replayed note, which fades at its off dot as recorded.
TEST(ErasingAReplayedNote, NoDuringAPassLeavesTheNoteToItsOffDot) {
  Harness h{headless::ScriptedAds::kNever};
  constexpr int kA3 = 2;  // one of the pads the panel lets go of
  h.run(1);
  h.pressPlay();
  h.run(1);
  tap(h, kRecordX, kRecordY);
  h.run(kCountInFrames + 60);
  h.down(1, 90, 530);  // O_click_a3
  h.run(80);
  h.up(1);
  h.run(20);
  tap(h, kRecordX, kRecordY);
  ASSERT_TRUE(has(h, Obj::O_play_record));
  const double held = h.find(Obj::O_recording_dot_A3off)->x - h.find(Obj::O_recording_dot_A3on)->x;

  tap(h, 215, 109);  // O_play_record
  h.run(40);
  h.down(1, 90, 530);  // a live press, then the on dot takes the pad over
  std::int64_t played = -1;
  for (int i = 0; i < 40 && played < 0; ++i)
    for (const Value& e : only(h.run(1), "play", "snd_a3"))
      if (e.n("prio") == 10) played = static_cast<std::int64_t>(e.n("f"));
  ASSERT_GE(played, 0) << "the on dot replays the note";
  h.run(5);
  h.up(1);
  h.run(2);
  ASSERT_EQ(game::pad(h.engine(), kA3).latch.clicked, 1) << "the latch the replay left set";
  ASSERT_EQ(game::pad(h.engine(), kA3).clickable, 0);

  tap(h, kRecordX, kRecordY);  // the question, over the running pass
  ASSERT_TRUE(has(h, Obj::O_are_you_sure_Q));
  std::vector<Value> ev;
  const auto keep = [&](const std::vector<Value>& frame) {
    for (const Value& e : only(frame, "gain", "snd_a3")) ev.push_back(e);
  };
  h.down(2, 307, 485);  // on the panel only
  keep(h.run(2));
  h.up(2);
  keep(h.run(2));
  EXPECT_EQ(game::pad(h.engine(), kA3).latch.clicked, 0);
  h.down(2, 224, 424);  // No
  keep(h.run(1));
  h.up(2);
  keep(h.run(1));
  ASSERT_FALSE(has(h, Obj::O_are_you_sure_N));
  keep(h.run(static_cast<int>(played + static_cast<std::int64_t>(held) + 2 - h.frame())));
  ASSERT_EQ(ev.size(), 1u) << ::testing::PrintToString(briefs(ev));
  EXPECT_EQ(briefs(ev)[0], "gain snd_a3 0 500");
  EXPECT_EQ(static_cast<std::int64_t>(ev[0].n("f")) - played, static_cast<std::int64_t>(held))
      << "faded at its off dot";
}

}  // namespace
