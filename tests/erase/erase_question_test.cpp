// The erase question: the panel that guards the pads, Yes that erases the take by counting in,
// No that leaves everything, and the two frames in which a closing panel still blocks the pads.
#include "recorder/erase_question.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pads/pad.h"
#include "pads/pad_table.h"
#include "support/harness.h"

namespace {

using assets::Obj;
using testing_game::brief;
using testing_game::briefs;
using testing_game::Harness;
using testing_game::only;
using testing_game::Value;

constexpr double kYesX = 390, kNoX = 224, kAnswerY = 424;
constexpr double kPanelOnlyX = 307, kPanelOnlyY = 485;  // on the panel, off pads and answers
constexpr double kClearX = 307, kClearY = 600;          // on nothing

bool has(Harness& h, Obj o) {
  return game::exists(h.engine(), o);
}
// Dereferences without a check, so the panel must exist: where an answer may have closed it, the
// tests assert has() first.
game::QuestionPanel& panel(Harness& h) {
  return *game::firstAs<game::QuestionPanel>(h.engine(), Obj::O_are_you_sure_Q);
}

// The three parts at their places, as the record button makes them, and one frame to settle.
void openQuestion(Harness& h) {
  game::create(h.engine(), Obj::O_are_you_sure_Q, 307, 410);
  game::create(h.engine(), Obj::O_are_you_sure_Y, kYesX, kAnswerY);
  game::create(h.engine(), Obj::O_are_you_sure_N, kNoX, kAnswerY);
  h.run(1);
}

// The fades that Yes sends, one for each of the 4 x 6 pad sounds from snd_a1 to snd_d6. Their
// order counts, since the list is compared exactly.
std::vector<std::string> padGainRamps() {
  std::vector<std::string> out;
  for (const char row : {'a', 'b', 'c', 'd'})
    for (int col = 1; col <= 6; ++col)
      out.push_back(std::string("gain snd_") + row + std::to_string(col) + " 0 500");
  return out;
}

struct AnswerCase {
  const char* name;
  double x;
  bool yes;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

const AnswerCase kAnswers[] = {{"Yes", kYesX, true}, {"No", kNoX, false}};

class EraseQuestion : public ::testing::Test {
 protected:
  void SetUp() override {
    h.run(1);
    h.pressPlay();
    h.run(1);
  }
  // With kNever the exact event lists below hold no ad lines; the gate test builds its own harness
  // with adFill 0 instead.
  Harness h{headless::ScriptedAds::kNever};
};

class EachAnswer : public EraseQuestion, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(EachAnswer, PadsStaySilentWhileAskedAndTwoFramesAfterTheAnswerThenAnswerAHeldTouch) {
  openQuestion(h);
  // This touch stays down through the whole test, so the note that sounds at the end comes from a
  // held finger and not from a new press.
  h.down(1, 525, 530);  // O_click_d3, off the panel
  EXPECT_TRUE(only(h.run(30), "play", "snd_d3").empty());
  h.down(0, GetParam().x, kAnswerY);
  h.run(2);
  h.up(0);
  // Read before the lift is processed, so it is the number of the frame that handles it. The panel
  // hides in that frame, still blocks in the next and is gone in the one after, hence the offset 2
  // below.
  const long answered = h.frame();
  auto ev = h.run(1);
  EXPECT_FALSE(has(h, Obj::O_are_you_sure_Y));
  EXPECT_FALSE(has(h, Obj::O_are_you_sure_N));
  ASSERT_TRUE(has(h, Obj::O_are_you_sure_Q)) << "lingers hidden";
  EXPECT_FALSE(panel(h).visible);
  EXPECT_TRUE(only(ev, "play", "snd_d3").empty());
  ev = h.run(1);
  EXPECT_TRUE(has(h, Obj::O_are_you_sure_Q));
  EXPECT_TRUE(only(ev, "play", "snd_d3").empty()) << "a hidden panel still blocks the pads";
  ev = h.run(1);
  EXPECT_FALSE(has(h, Obj::O_are_you_sure_Q));
  std::vector<std::string> seen;
  // Keeps the two lines in trace order: the panel must be destroyed before the pad plays, both in
  // the same frame.
  for (const Value& e : ev) {
    if (brief(e) == "destroy O_are_you_sure_Q" || brief(e) == "play snd_d3 1")
      seen.push_back(std::to_string(static_cast<long>(e.n("f")) - answered) + " " + brief(e));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2 destroy O_are_you_sure_Q", "2 play snd_d3 1"}));
}

TEST_P(EachAnswer, TouchThatLandsOnTheAnswerAndSlidesOffDoesNothing) {
  openQuestion(h);
  h.down(0, GetParam().x, kAnswerY);
  auto ev = h.run(3);
  // Leaving before the lift is what cancels the answer. The events of all 3 + 2 + 3 frames are
  // gathered, so a late effect would show too.
  h.move(0, kClearX, kClearY);
  auto more = h.run(2);
  ev.insert(ev.end(), more.begin(), more.end());
  h.up(0);
  more = h.run(3);
  ev.insert(ev.end(), more.begin(), more.end());
  EXPECT_TRUE(has(h, Obj::O_are_you_sure_Y));
  EXPECT_TRUE(has(h, Obj::O_are_you_sure_N));
  ASSERT_TRUE(has(h, Obj::O_are_you_sure_Q));
  EXPECT_TRUE(panel(h).visible);
  EXPECT_FALSE(panel(h).armed(0));
  for (const char* kind : {"play", "gain", "create", "destroy"})
    EXPECT_TRUE(only(ev, kind).empty()) << ::testing::PrintToString(briefs(only(ev, kind)));
}

TEST_P(EachAnswer, TouchFromElsewhereLiftedOverTheAnswerFiresIt) {
  openQuestion(h);
  game::setAllPadsClickable(h.engine(), 0);  // as during a pass
  h.down(3, kClearX, kClearY);
  h.run(2);
  h.move(3, GetParam().x, kAnswerY);
  h.run(2);
  // The Yes button has not latched the touch that slid in, yet lifting it there fires the answer:
  // firing does not depend on the latch.
  EXPECT_EQ(game::firstAs<game::AnswerButton>(h.engine(), Obj::O_are_you_sure_Y)->latch.ii, -1);
  h.up(3);
  const auto ev = h.run(1);
  const auto b = briefs(ev);
  if (GetParam().yes) {
    const auto countIn = std::find(b.begin(), b.end(), "create O_1234 313 500");
    ASSERT_NE(countIn, b.end()) << ::testing::PrintToString(b);
    EXPECT_EQ(std::vector<std::string>(b.begin(), countIn), padGainRamps());
    // Room for the create line and two destroys; with fewer, the last two entries would reach back
    // to the count-in. What lies between is left open.
    ASSERT_GE(b.end() - countIn, 3);
    EXPECT_EQ(std::vector<std::string>(b.end() - 2, b.end()),
              (std::vector<std::string>{"destroy O_are_you_sure_Y", "destroy O_are_you_sure_N"}));
    EXPECT_TRUE(only(ev, "play", "snd_click").empty()) << "the count-in is the only cue";
    for (int p = 0; p < game::kPads; ++p) EXPECT_EQ(game::pad(h.engine(), p).clickable, 1) << p;
  } else {
    // The answer that was touched goes first and the other follows, so the destroys come in the
    // reverse of the order for Yes.
    EXPECT_EQ(b, (std::vector<std::string>{"play snd_click 1", "destroy O_are_you_sure_N",
                                           "destroy O_are_you_sure_Y"}));
    EXPECT_FALSE(has(h, Obj::O_1234));
    for (int p = 0; p < game::kPads; ++p) EXPECT_EQ(game::pad(h.engine(), p).clickable, 0) << p;
  }
  ASSERT_TRUE(has(h, Obj::O_are_you_sure_Q));
  EXPECT_FALSE(panel(h).visible);
  // If the answer ran in frame F, frame() is now F + 1 and the panel is due at F + 2.
  EXPECT_EQ(panel(h).dueFrame(0), h.frame() + 1) << "armed for 2 frames in the answer's frame";
}

TEST_P(EachAnswer, GateRunsBeforeTheAnswersSounds) {
  Harness ready(/*adFill=*/0);
  ready.run(5);
  openQuestion(ready);
  ready.down(0, GetParam().x, kAnswerY);
  ready.run(1);
  ready.up(0);
  const auto b = briefs(ready.run(1));
  // Guards the indexing below. The two gate lines must come ahead of the first effect of either
  // answer, a fade for Yes and a click for No.
  ASSERT_GE(b.size(), 3u) << ::testing::PrintToString(b);
  EXPECT_EQ(b[0], "create O_global_adblack -16 -16");
  EXPECT_EQ(b[1], "ad show");
  EXPECT_EQ(b[2], GetParam().yes ? "gain snd_a1 0 500" : "play snd_click 1");
}

INSTANTIATE_TEST_SUITE_P(Answers, EachAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(EraseQuestion, LiftingFromThePanelLetsGoTheTenGuardedPadLatchesOnly) {
  struct Held {
    int tp;
    double x, y;
    int pad;
    int clickedAfter;
  };
  const Held held[] = {
      {1, 90, 330, 0, 0},   {2, 90, 800, 5, 1},   {3, 235, 530, 8, 0},
      {4, 235, 800, 11, 1}, {5, 380, 620, 15, 1}, {6, 525, 440, 19, 1},
  };
  for (const Held& f : held) h.down(f.tp, f.x, f.y);
  h.run(2);
  for (const Held& f : held) ASSERT_EQ(game::pad(h.engine(), f.pad).latch.clicked, 1) << f.pad;
  openQuestion(h);
  h.run(3);

  h.down(7, kPanelOnlyX, kPanelOnlyY);
  h.down(0, kPanelOnlyX + 20, kPanelOnlyY);
  const auto dumped = only(h.dump(), "inst", "O_are_you_sure_Q");
  ASSERT_EQ(dumped.size(), 1u);
  EXPECT_EQ(dumped[0]["vars"].n("ii"), 0) << "the lowest touch point held over it";
  EXPECT_EQ(dumped[0]["vars"].n("clicked"), 1);
  EXPECT_TRUE(dumped[0]["visible"].b);
  h.run(10);
  for (const Held& f : held) EXPECT_EQ(game::pad(h.engine(), f.pad).latch.clicked, 1) << f.pad;
  h.up(0);
  h.run(2);
  EXPECT_EQ(panel(h).latch.ii, 7);
  EXPECT_EQ(panel(h).latch.clicked, 1) << "still held by the other finger";
  h.up(7);
  const auto ev = h.run(1);
  EXPECT_EQ(panel(h).latch.clicked, 0);
  // The fingers are still on a1 and b3: their notes sound on.
  for (const char* kind : {"play", "stop", "create", "gain"})
    EXPECT_TRUE(only(ev, kind).empty()) << ::testing::PrintToString(briefs(only(ev, kind)));
  for (int p = 0; p < game::kPads; ++p) {
    int want = 0;
    for (const Held& f : held)
      if (f.pad == p) want = f.clickedAfter;
    EXPECT_EQ(game::pad(h.engine(), p).latch.clicked, want) << "pad " << p;
  }

  // The step runs once per lift: a latch set again afterwards stays.
  game::pad(h.engine(), 0).latch.clicked = 1;
  h.run(3);
  EXPECT_EQ(game::pad(h.engine(), 0).latch.clicked, 1);
}

// A note whose latch the panel cleared fades when no finger is left on its pad: at once if
// none is, else when the last one lifts; and never while a finger still holds it.
TEST_F(EraseQuestion, ANoteLetGoOfFadesWhenTheLastFingerLeavesItsPad) {
  h.down(1, 90, 530);   // O_click_a3, one finger
  h.down(2, 235, 710);  // O_click_b5, two fingers
  h.down(3, 240, 715);
  h.down(4, 90, 440);  // O_click_a2: lifted in the frame the panel lets go
  h.run(2);
  openQuestion(h);
  h.down(0, kPanelOnlyX, kPanelOnlyY);
  h.run(5);
  h.up(0);
  h.up(4);
  auto ev = h.run(1);
  EXPECT_EQ(briefs(only(ev, "gain")), (std::vector<std::string>{"gain snd_a2 0 500"}));
  EXPECT_EQ(game::pad(h.engine(), 2).latch.clicked, 0);
  EXPECT_EQ(game::pad(h.engine(), 10).latch.clicked, 0);

  ev = h.run(60);
  EXPECT_TRUE(only(ev, "gain").empty()) << ::testing::PrintToString(briefs(only(ev, "gain")));
  int ringsA3 = 0, ringsB5 = 0;  // the held notes still sound, and ring for each finger
  for (const Value& r : only(ev, "ring")) {
    ringsA3 += r.n("x") == 90 && r.n("y") == 530;
    ringsB5 += r.n("x") == 235 && r.n("y") == 710;
  }
  EXPECT_EQ(ringsA3, 2);
  EXPECT_EQ(ringsB5, 4);
  h.up(1);
  EXPECT_EQ(briefs(only(h.run(1), "gain")), (std::vector<std::string>{"gain snd_a3 0 500"}));
  h.up(2);
  EXPECT_TRUE(only(h.run(3), "gain").empty()) << "b5 is still held by a finger";
  h.up(3);
  EXPECT_EQ(briefs(only(h.run(1), "gain")), (std::vector<std::string>{"gain snd_b5 0 500"}));
  EXPECT_TRUE(only(h.run(30), "gain").empty()) << "each fades once";
}

// A finger still on its pad when the question goes away presses the pad afresh; its new note
// is released as any other, with no second fade left over from the let-go.
TEST_F(EraseQuestion, AFingerLetGoOfThatOutlivesTheQuestionPlaysItsPadAgain) {
  h.down(1, 90, 530);  // O_click_a3
  h.run(2);
  openQuestion(h);
  h.down(0, kPanelOnlyX, kPanelOnlyY);
  h.run(2);
  h.up(0);
  h.run(2);
  h.down(0, kNoX, kAnswerY);
  h.run(1);
  h.up(0);
  auto ev = h.run(5);
  EXPECT_EQ(briefs(only(ev, "play")),
            (std::vector<std::string>{"play snd_click 1", "play snd_a3 1"}));
  EXPECT_EQ(game::pad(h.engine(), 2).latch.clicked, 1);
  h.up(1);
  EXPECT_EQ(briefs(only(h.run(1), "gain")), (std::vector<std::string>{"gain snd_a3 0 500"}));
  EXPECT_TRUE(only(h.run(10), "gain").empty());
}

TEST_F(EraseQuestion, ShoutsAnswerWhileTheQuestionIsUp) {
  // The panel holds back pads but not this button: one sound starts within a frame while the
  // question is still open.
  openQuestion(h);
  h.down(0, 55, 912);
  EXPECT_EQ(only(h.run(1), "play").size(), 1u);
}

}  // namespace
