// Whole takes: recorded by hand, then replayed with the spacing in time with which they were
// played.
#include "recorder/clock.h"
#include "recorder/record_button.h"
#include "recorder/recorder_fixture.h"

namespace {

using assets::Obj;
using recorder_test::frameOf;
using recorder_test::kPlayAt;
using recorder_test::kRecordAt;
using recorder_test::padAt;
using recorder_test::RecorderTest;
using recorder_test::timeline;
using testing_game::brief;
using testing_game::only;
using testing_game::Value;

using Take = RecorderTest;

// "k obj x" for every dot made, k counted from the writing stick's frame f.
std::vector<std::string> dotsMade(const std::vector<Value>& ev, long f) {
  std::vector<std::string> out;
  for (const Value& c : only(ev, "create")) {
    const std::string o = c.s("obj");
    if (o.rfind("O_recording_dot_", 0) != 0 && o != "O_end_record_dot") continue;
    out.push_back(std::to_string(frameOf(c) - f) + " " + o + " " +
                  std::to_string(static_cast<long>(c.n("x"))));
  }
  return out;
}

TEST_F(Take, HeldPadLeavesOnAnimOffAndEndDotsWhereTheWritingStickStood) {
  const long f = countIn();
  Script script;
  script[f + 25].push_back([this] { h.down(0, padAt(14).x, padAt(14).y); });  // c3
  script[f + 205].push_back([this] { h.up(0); });
  script[f + 250].push_back([this] { h.down(9, kRecordAt.x, kRecordAt.y); });
  script[f + 251].push_back([this] { h.up(9); });
  const auto ev = play(script, f + 252);
  const auto made = only(ev, "create", "O_writing_stick");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(frameOf(made[0]), f);
  EXPECT_EQ(dotsMade(ev, f), (std::vector<std::string>{
                                 "25 O_recording_dot_C3on 29", "55 O_recording_dot_C3anim 59",
                                 "85 O_recording_dot_C3anim 89", "115 O_recording_dot_C3anim 119",
                                 "145 O_recording_dot_C3anim 149", "175 O_recording_dot_C3anim 179",
                                 "205 O_recording_dot_C3off 209", "250 O_end_record_dot 254"}));
  EXPECT_EQ(game::clockSeconds(e())->secs, 4);  // ticks at 60, 120, 180 and 240
  EXPECT_EQ(game::clockMinutes(e())->mins, 0);
  const eng::Instance* play = h.find(Obj::O_play_record);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->x, 215);
  EXPECT_EQ(play->y, 109);
  EXPECT_EQ(play->frame, 0);
  const eng::Instance& rec = *h.find(Obj::O_record);
  EXPECT_EQ(rec.picture, assets::pic(assets::Pic::S_record_green));
  EXPECT_EQ(rec.frame, 0);
  EXPECT_EQ(game::recordButton(e())->savesecs, 4);
  EXPECT_FALSE(game::exists(e(), Obj::O_writing_stick));
}

// Two fingers: one holds a2 and slides onto a3, the other holds b3 and then d5. Every note
// start, ring and fade of the pass falls exactly as many frames into it as it fell into the
// take, once per pass, and again on a second pass.
class Replay : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    const long f = countIn();
    Script script;
    const auto at = [&](long k, std::function<void()> a) { script[f + k].push_back(a); };
    at(0, [this] { h.down(0, padAt(1).x, padAt(1).y); });   // a2
    at(17, [this] { h.down(1, padAt(8).x, padAt(8).y); });  // b3
    at(40, [this] { h.move(0, padAt(2).x, padAt(2).y); });  // slides onto a3
    at(52, [this] { h.up(1); });
    at(90, [this] { h.down(1, padAt(22).x, padAt(22).y); });  // d5
    at(101, [this] { h.up(0); });
    at(150, [this] { h.down(9, kRecordAt.x, kRecordAt.y); });  // the take ends, d5 held
    at(151, [this] { h.up(9); });
    at(160, [this] { h.up(1); });
    play(script, f + 170);
  }

  // The pass's sound and ring events, frames counted from the play press g.
  std::vector<std::string> pass(long g, long frames) {
    std::vector<Value> ev = tap(kPlayAt);
    recorder_test::append(ev, runTo(g + frames));
    std::vector<std::string> out;
    for (const std::string& line : timeline(ev, {"play", "gain", "ring", "stop"})) {
      const long f = std::stol(line.substr(0, line.find(' ')));
      out.push_back(std::to_string(f - g) + line.substr(line.find(' ')));
    }
    return out;
  }

  static std::vector<std::string> expected() {
    std::vector<std::string> want = {"0 play snd_click 1"};
    for (int p = 0; p < game::kPads; ++p)
      want.push_back("0 stop " + recorder_test::padSoundName(p));
    for (int p = 0; p < game::kPads; ++p)
      want.push_back("0 gain " + recorder_test::padSoundName(p) + " 1 0");
    const std::vector<std::string> notes = {
        "0 stop snd_a2",
        "0 gain snd_a2 1 0",
        "0 play snd_a2 10",
        "0 ring 90 440 255,255,0",
        "17 stop snd_b3",
        "17 gain snd_b3 1 0",
        "17 play snd_b3 10",
        "17 ring 235 530 255,0,0",
        "30 ring 90 440 255,255,0",  // a2 held
        "40 gain snd_a2 0 500",      // the slide: a2 off, a3 on in one frame
        "40 stop snd_a3",
        "40 gain snd_a3 1 0",
        "40 play snd_a3 10",
        "40 ring 90 530 255,255,0",
        "47 ring 235 530 255,0,0",  // b3 held
        "52 gain snd_b3 0 500",
        "70 ring 90 530 255,255,0",  // a3 held
        "90 stop snd_d5",
        "90 gain snd_d5 1 0",
        "90 play snd_d5 10",
        "90 ring 525 710 0,116,232",
        "100 ring 90 530 255,255,0",
        "101 gain snd_a3 0 500",
        "120 ring 525 710 0,116,232",  // d5 held
        "150 ring 525 710 0,116,232",  // in the frame the take ended, before its end dot
    };
    want.insert(want.end(), notes.begin(), notes.end());
    for (int p = 0; p < game::kPads; ++p)
      want.push_back("150 gain " + recorder_test::padSoundName(p) + " 0 500");
    return want;
  }
};

TEST_F(Replay, EveryNoteRingAndFadeKeepsItsRecordedSpacingOnEveryPass) {
  long g = static_cast<long>(h.frame());
  EXPECT_EQ(pass(g, 200), expected());
  EXPECT_FALSE(game::exists(e(), Obj::O_reading_stick));
  g = static_cast<long>(h.frame());
  EXPECT_EQ(pass(g, 200), expected());
}

}  // namespace
