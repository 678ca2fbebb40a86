// The invariant checker itself: a fresh game passes, and each invariant, broken on purpose,
// is reported by name.
#include "fuzz/invariants.h"

#include <gtest/gtest.h>

#include <functional>

#include "fuzz/game_rig.h"
#include "fuzz/sound_checks.h"
#include "recorder/clock.h"
#include "recorder/record_button.h"
#include "recorder/recording_dot.h"
#include "shell/actor.h"

namespace {

using assets::Obj;
using fuzzing::GameRig;
using fuzzing::InvariantChecker;

// A tap takes two frames, press then release at the same point, and a third frame without touches
// follows before a test looks at the game.
void tapPlay(GameRig& rig) {
  eng::InputFrame in;
  in.touch[0] = {true, true, false, 302, 314};
  rig.frame(in);
  in.touch[0] = {false, false, true, 302, 314};
  rig.frame(in);
  rig.frame({});
}

// The cast is unchecked, so kind must be one of the recording dot kinds. The scene keeps the dot;
// the reference is good only while the dot exists.
game::RecordingDot& dot(GameRig& rig, Obj kind, double x) {
  return *static_cast<game::RecordingDot*>(game::create(rig.engine(), kind, x, 400));
}

// A held take: an on dot at x 10, the end dot at x 20, the record button holding it.
void holdTake(GameRig& rig) {
  dot(rig, Obj::O_recording_dot_A2on, 10);
  dot(rig, Obj::O_end_record_dot, 20);
  // The button is used without a null check, so tapPlay must have run first.
  game::recordButton(rig.engine())->recording = game::RecordButton::kTakeHeld;
}

// One row of the table. An empty after means the breach shows in a single look at the game;
// otherwise it lies in the change between two looks. The expected text is a part of the report,
// not the whole of it.
struct Breach {
  const char* name;
  std::function<void(GameRig&)> before;  // then a frame is checked
  std::function<void(GameRig&)> after;   // then the checker looks again
  const char* expected;
};

class Invariants : public ::testing::TestWithParam<Breach> {
 protected:
  // Each test gets its own fixture, so it starts from a game just begun and a checker that
  // remembers nothing.
  void SetUp() override { tapPlay(rig); }
  GameRig rig{1};
  InvariantChecker checker;
};

TEST_F(Invariants, HoldInAFreshGame) {
  EXPECT_EQ(checker.afterFrame(rig.engine()), "");
  // The checker looks again with no frame run in between, so the game cannot alter the take that
  // was set up by hand.
  holdTake(rig);
  EXPECT_EQ(checker.afterFrame(rig.engine()), "");
}

// The checker reports the first invariant that fails, in the order sticks, pass start, held take,
// clock, singles. A new row must therefore break nothing that is checked before its own invariant,
// or the other report hides it.
TEST_P(Invariants, AreReportedWhenBroken) {
  const Breach& b = GetParam();
  b.before(rig);
  std::string report = checker.afterFrame(rig.engine());
  if (b.after) {
    // The first look must be clean: it also stores what the second compares with, such as the
    // unreadable dots or the size of the held take.
    EXPECT_EQ(report, "");
    b.after(rig);
    report = checker.afterFrame(rig.engine());
  }
  EXPECT_NE(report.find(b.expected), std::string::npos) << report;
  EXPECT_EQ(report.rfind("frame ", 0), 0u) << report;
}

eng::Engine& E(GameRig& rig) {
  return rig.engine();
}

INSTANTIATE_TEST_SUITE_P(
    Each, Invariants,
    ::testing::Values(
        Breach{"TwoWritingSticks",
               [](GameRig& r) {
                 game::create(E(r), Obj::O_writing_stick, 4, 400);
                 game::create(E(r), Obj::O_writing_stick, 4, 400);
               },
               nullptr, "2 writing sticks"},
        Breach{"BothSticks",
               [](GameRig& r) {
                 // One stick of each kind passes both counts, so only the rule against having the
                 // two together can fail.
                 game::create(E(r), Obj::O_writing_stick, 4, 400);
                 game::create(E(r), Obj::O_reading_stick, 4, 400);
               },
               nullptr, "a writing stick and a reading stick at once"},
        Breach{"PassOverAnUnreadableDot",
               [](GameRig& r) {
                 holdTake(r);
                 // An unreadable dot is allowed while no reading stick exists. The first look
                 // passes and remembers 1; the stick created afterwards has a new serial, so the
                 // checker takes it for the start of a pass and reports that number.
                 dot(r, Obj::O_recording_dot_B1on, 12).readable = 0;
               },
               [](GameRig& r) { game::create(E(r), Obj::O_reading_stick, 4, 400); },
               "a pass started while dots were unreadable (1)"},
        Breach{"HeldTakeWithoutEndDot",
               [](GameRig& r) {
                 dot(r, Obj::O_recording_dot_A2on, 10);
                 game::recordButton(E(r))->recording = game::RecordButton::kTakeHeld;
               },
               nullptr, "a held take has 0 end dots"},
        Breach{"DotBeyondTheEndDot",
               [](GameRig& r) {
                 holdTake(r);
                 // The search starts at the next double above the end dot's x of 20, so 21 is
                 // caught, while a dot at exactly 20 would not be.
                 dot(r, Obj::O_recording_dot_yaslam2, 21);
               },
               nullptr, "a dot lies beyond the held take's end dot"},
        Breach{"HeldTakeLosesADot", [](GameRig& r) { holdTake(r); },
               [](GameRig& r) { game::destroyAll(E(r), Obj::O_recording_dot_A2on); },
               "the held take went from 2 dots to 1"},
        Breach{"EndDotWhileRecording",
               [](GameRig& r) {
                 // A single writing stick is legal, which leaves the end dot as the only breach.
                 game::create(E(r), Obj::O_writing_stick, 4, 400);
                 game::recordButton(E(r))->recording = game::RecordButton::kRecording;
                 dot(r, Obj::O_end_record_dot, 4);
               },
               nullptr, "an end dot while recording"},
        Breach{"SecondsAtSixty", [](GameRig& r) { game::clockSeconds(E(r))->secs = 60; }, nullptr,
               "the clock's secs is 60"},
        Breach{"TwoBackAgainNotices",
               [](GameRig& r) {
                 game::create(E(r), Obj::O_backagain, 307, 870);
                 game::create(E(r), Obj::O_backagain, 307, 870);
               },
               nullptr, "2 O_backagain"},
        Breach{"TwoQuestions",
               [](GameRig& r) {
                 game::create(E(r), Obj::O_are_you_sure_Q, 307, 410);
                 game::create(E(r), Obj::O_are_you_sure_Q, 307, 410);
               },
               nullptr, "2 O_are_you_sure_Q"},
        Breach{"YesWithoutNo",
               [](GameRig& r) { game::create(E(r), Obj::O_are_you_sure_Y, 390, 424); }, nullptr,
               "a Yes button without its No"},
        Breach{"SelectorTwice",
               [](GameRig& r) {
                 // A whole set first, so that the extra ninth is the only fault. Numbers 1 to 8
                 // pass with one each, then number 9 counts 2, and the check for doubles comes
                 // before the comparison with the set.
                 for (int k = 0; k < 14; ++k)
                   game::create(E(r), assets::offset(Obj::O_number_1, k), 46, 209);
                 game::create(E(r), Obj::O_number_9, 46, 209);
               },
               nullptr, "2 O_number_9"},
        Breach{"SelectorsNotAWholeSet",
               [](GameRig& r) { game::create(E(r), Obj::O_number_1, 46, 209); }, nullptr,
               "the selectors are not a whole set"}),
    [](const auto& p) { return std::string(p.param.name); });

// The mixer behind the game's back: a voice the game never started, and a flood of commands.
TEST(SoundChecks, HoldInAFreshGameAndReportAVoiceTheGameDoesNotKnow) {
  GameRig rig(1);
  tapPlay(rig);
  EXPECT_EQ(fuzzing::checkSounds(rig), "");
  eng::AudioCommand play;
  play.sound = assets::snd(assets::Snd::snd_b2);
  play.priority = 1;
  // Sent straight to the mixer, so the engine's own record of what is playing never hears of the
  // sound. The mixer then has to advance before the voice is looked for.
  rig.mixer().send(play);
  rig.mixer().advance(GameRig::kSamplesPerFrame);
  EXPECT_EQ(fuzzing::checkSounds(rig), "snd_b2 sounds while the game counts it stopped");
}

TEST(SoundChecks, ReportCommandsLostToAFullQueue) {
  GameRig rig(1);
  eng::AudioCommand stop;
  stop.kind = eng::AudioCommand::Kind::Stop;
  stop.sound = assets::snd(assets::Snd::snd_click);
  // The bound is inclusive, which sends one command more than the queue holds, and the mixer is
  // not advanced in between.
  for (std::size_t i = 0; i <= audio::Mixer::kQueueCapacity; ++i) rig.mixer().send(stop);
  EXPECT_NE(fuzzing::checkSounds(rig).find("sound commands dropped"), std::string::npos);
}

}  // namespace
