// The record button: locked on the title screen, the count-in, cancel, the take's end, the
// erase question's toggle and the clock's tick.
#include "recorder/record_button.h"

#include "recorder/clock.h"
#include "recorder/recorder_fixture.h"

namespace {

using assets::Obj;
using recorder_test::append;
using recorder_test::frameOf;
using recorder_test::kPlayAt;
using recorder_test::kRecordAt;
using recorder_test::padAt;
using recorder_test::RecorderTest;
using recorder_test::timeline;
using testing_game::briefs;
using testing_game::Harness;
using testing_game::only;

// Dereferences without a check, so the scene must already hold the button. The same goes for
// secs() and mins() and their clock instances.
game::RecordButton& rec(eng::Engine& e) {
  return *game::recordButton(e);
}
// Reads the running clock, which is separate from savesecs, the length the button keeps once a
// take has ended.
int secs(eng::Engine& e) {
  return game::clockSeconds(e)->secs;
}
int mins(eng::Engine& e) {
  return game::clockMinutes(e)->mins;
}

TEST(RecordButtonTitle, PressOnTheTitleScreenPlaysOnlyTheLockedCue) {
  Harness h(0);  // an interstitial is ready at once: a gate would show it
  h.run(5);
  // Both starting values are tried because the press must leave adlimit at 0 either way: 0 stays 0
  // and 1 is brought down.
  for (const int capBefore : {0, 1}) {
    h.globals().adlimit = capBefore;
    h.down(0, kRecordAt.x, kRecordAt.y);
    const auto ev = h.run(1);
    EXPECT_EQ(briefs(ev), (std::vector<std::string>{"play snd_locked 10"})) << capBefore;
    EXPECT_EQ(h.globals().adlimit, 0);
    EXPECT_EQ(game::recordButton(h.engine())->latch.clicked, 0);
    h.up(0);
    // 200 frames outlast the 115-frame count-in, so a press that was wrongly accepted would show
    // up here as a created object.
    EXPECT_TRUE(only(h.run(200), "create").empty());
  }
}

// A refused press leaves the latch open, so a second finger landing in the same frame is
// refused again rather than swallowed.
TEST(RecordButtonTitle, TwoFingersLandingTogetherOnTheLockedButtonEachGetTheCue) {
  Harness h(headless::ScriptedAds::kNever);
  h.run(5);
  h.down(0, kRecordAt.x, kRecordAt.y);
  h.down(1, kRecordAt.x + 5, kRecordAt.y + 5);
  EXPECT_EQ(briefs(h.run(1)),
            (std::vector<std::string>{"play snd_locked 10", "play snd_locked 10"}));
}

TEST_F(RecorderTest, CountInClearsShowsFourFramesWhileItsCuePlaysAndStartsTheRecording) {
  // h.frame() is the next frame to run, so c is the frame that handles the press, and the offsets
  // below count from it.
  const long c = static_cast<long>(h.frame());
  h.down(0, kRecordAt.x, kRecordAt.y);
  auto ev = h.run(1);
  EXPECT_EQ(briefs(ev), (std::vector<std::string>{"create O_1234 313 500", "play snd_1234 1"}));
  EXPECT_EQ(rec(e()).latch.clicked, 1);
  h.up(0);
  EXPECT_FALSE(h.find(Obj::O_timer_sec)->visible);
  EXPECT_FALSE(h.find(Obj::O_timer_min)->visible);
  EXPECT_FALSE(h.find(Obj::O_two_dots)->visible);
  // Frame k of the picture shows from the frame listed until the next one.
  const std::vector<std::pair<long, int>> shows = {{1, 0},  {29, 0}, {30, 1}, {59, 1},
                                                   {60, 2}, {89, 2}, {90, 3}, {114, 3}};
  for (const auto& [at, picture] : shows) {
    // Stopping with c + at + 1 next means frame c + at has just run. For {30, 1}, frame c + 30 is
    // the last one run and picture 1 must already show.
    runTo(c + at + 1);
    ASSERT_NE(h.find(Obj::O_1234), nullptr) << at;
    EXPECT_EQ(h.find(Obj::O_1234)->frame, picture) << "frame " << at << " of the count-in";
  }
  // The last pass of the loop stopped after c + 114, so this single frame is the one where the
  // count-in hands over to the recording.
  ev = h.run(1);  // c + 115
  EXPECT_EQ(briefs(ev),
            (std::vector<std::string>{"create O_writing_stick 4 400", "destroy O_1234"}));
  const eng::Instance& r = *h.find(Obj::O_record);
  EXPECT_EQ(r.picture, assets::pic(assets::Pic::S_record));
  EXPECT_EQ(r.animSpeed, 0.045);
  EXPECT_EQ(rec(e()).recording, 1);
  EXPECT_TRUE(h.find(Obj::O_timer_sec)->visible);
  EXPECT_TRUE(h.find(Obj::O_two_dots)->visible);
  EXPECT_EQ(secs(e()), 0);
  EXPECT_EQ(mins(e()), 0);
  EXPECT_EQ(h.find(Obj::O_writing_stick)->x, 5);  // moved in its first frame
}

TEST_F(RecorderTest, PressDuringTheCountInCancelsItAndStopsItsCue) {
  tap(kRecordAt);
  // The first tap ran c and c + 1 and these 40 frames reach c + 41, so the second press lands in c
  // + 42, well inside the 115-frame count-in.
  h.run(40);
  const auto ev = tap(kRecordAt);
  EXPECT_EQ(briefs(ev), (std::vector<std::string>{"destroy O_1234", "stop snd_1234"}));
  EXPECT_EQ(rec(e()).latch.clicked, 0);
  EXPECT_EQ(rec(e()).recording, 0);
  // 300 frames run past the point where the writing stick would have been made, which proves the
  // cancelled count-in leaves no timer behind that still starts a recording.
  EXPECT_TRUE(only(h.run(300), "create").empty());
  EXPECT_FALSE(h.find(Obj::O_timer_sec)->visible);
  // A finger down on a pad records nothing: no writing stick.
  h.down(0, padAt(3).x, padAt(3).y);
  EXPECT_TRUE(only(h.run(40), "create").empty());
}

TEST_F(RecorderTest, ClockCountsCompletedSecondsAndCarriesIntoMinutes) {
  // f is the frame that made the writing stick, and it has already run. Ticks fall in f + 60, f +
  // 120 and so on.
  const long f = startRecording();
  runTo(f + 59);
  EXPECT_EQ(secs(e()), 0);
  h.run(1);  // f + 59 ran; the first tick falls in f + 60
  EXPECT_EQ(secs(e()), 0);
  h.run(1);
  EXPECT_EQ(secs(e()), 1);
  // Frame f + 4500 is the last to run, so 75 ticks have passed: 60 of them carry into one minute
  // and 15 remain.
  runTo(f + 75 * 60 + 1);
  EXPECT_EQ(mins(e()), 1);
  EXPECT_EQ(secs(e()), 15);
}

TEST_F(RecorderTest, TickThatReachesSixtySetsZeroAndAddsAMinute) {
  const long f = startRecording();
  runTo(f + 50);
  // The fields are set between ticks, after f + 49 and before the tick in f + 60. Reaching 9:59 by
  // running would take almost 36,000 frames.
  game::clockSeconds(e())->secs = 59;
  game::clockMinutes(e())->mins = 9;
  runTo(f + 61);
  EXPECT_EQ(secs(e()), 0);
  EXPECT_EQ(mins(e()), 10);
}

TEST_F(RecorderTest, EndingTheTakeDropsTheEndDotSavesTheClockAndCreatesPlay) {
  const long f = startRecording();
  // Ticks in f + 60 and f + 120 have passed, so the saved length is 2 seconds. The writing stick
  // has moved 130 from x = 4, which puts the end dot at 134.
  runTo(f + 130);
  h.down(0, kRecordAt.x, kRecordAt.y);
  const auto ev = h.run(1);
  EXPECT_EQ(briefs(ev), (std::vector<std::string>{"create O_play_record 215 109",
                                                  "create O_end_record_dot 134 400",
                                                  "destroy O_writing_stick", "play snd_click 1"}));
  const game::RecordButton& r = rec(e());
  EXPECT_EQ(r.recording, 2);
  EXPECT_EQ(r.savesecs, 2);
  EXPECT_EQ(r.savemins, 0);
  EXPECT_EQ(r.latch.clicked, 1);
  EXPECT_EQ(r.picture, assets::pic(assets::Pic::S_record_green));
  EXPECT_EQ(r.frame, 0);
  EXPECT_EQ(r.animSpeed, 0);
  // Runs past f + 180, where a third tick would have raised the clock to 3.
  h.run(200);
  EXPECT_EQ(secs(e()), 2);  // the tick died out
}

TEST_F(RecorderTest, TakeShorterThanASecondHasLengthZeroAndItsPendingTickDoesNothing) {
  const long f = startRecording();
  // The take ends 20 frames before its first tick is due in f + 60. Running on to f + 200 lets
  // that pending tick come up, and the clock must still read 0.
  runTo(f + 40);
  tap(kRecordAt);
  EXPECT_EQ(rec(e()).savesecs, 0);
  EXPECT_EQ(rec(e()).savemins, 0);
  runTo(f + 200);
  EXPECT_EQ(secs(e()), 0);
}

TEST_F(RecorderTest, TakeEndedInTheFrameItsRecordingBeganHoldsOnlyTheEndDotAtTheStart) {
  const long c = static_cast<long>(h.frame());
  tap(kRecordAt);
  // Stops with c + 115 still to run, so the press is waiting when the count-in's last timer fires.
  // The stick is made first, then the press ends the take before the stick has moved, hence an end
  // dot at 4 and not 5.
  runTo(c + 115);
  h.down(0, kRecordAt.x, kRecordAt.y);
  const auto ev = h.run(1);  // the count-in's last timer and the press share this frame
  EXPECT_EQ(timeline(ev, {"create"}),
            (std::vector<std::string>{std::to_string(c + 115) + " create O_writing_stick 4 400",
                                      std::to_string(c + 115) + " create O_play_record 215 109",
                                      std::to_string(c + 115) + " create O_end_record_dot 4 400"}));
  EXPECT_EQ(e().scene().count(assets::id(Obj::O_end_record_dot)), 1);
}

// Holds a finished take for the tests below: on and off dots for a2 at x = 14 and 15, for d6 at 34
// and 35, and the end dot at 104.
class TakeHeld : public RecorderTest {
 protected:
  void SetUp() override {
    // Must come first: it leaves the title screen, where the record button is locked and no
    // count-in could start.
    RecorderTest::SetUp();
    const long f = startRecording();
    runTo(f + 10);
    tap(padAt(1), 0);  // a2: on and off dots
    runTo(f + 30);
    tap(padAt(23), 0);  // d6
    runTo(f + 100);
    tap(kRecordAt);
  }
};

TEST_F(TakeHeld, PressTogglesTheEraseQuestionAndShowsTheRedPicture) {
  auto ev = tap(kRecordAt);
  EXPECT_EQ(briefs(ev), (std::vector<std::string>{
                            "play snd_click 1", "create O_are_you_sure_Q 307 410",
                            "create O_are_you_sure_Y 390 424", "create O_are_you_sure_N 224 424"}));
  // The reference is kept across the second tap, so the last check reads the same button after the
  // question has closed. The picture stays red then, and recording stays 2 because neither opening
  // nor closing the question touches the take.
  const eng::Instance& r = *h.find(Obj::O_record);
  EXPECT_EQ(r.picture, assets::pic(assets::Pic::S_record));
  EXPECT_EQ(r.frame, 0);
  EXPECT_EQ(rec(e()).recording, 2);
  ev = tap(kRecordAt);
  EXPECT_EQ(briefs(ev),
            (std::vector<std::string>{"play snd_click 1", "destroy O_are_you_sure_Q",
                                      "destroy O_are_you_sure_Y", "destroy O_are_you_sure_N"}));
  EXPECT_EQ(rec(e()).recording, 2);
  EXPECT_EQ(r.picture, assets::pic(assets::Pic::S_record));
}

// A panel left without its Yes button (as after an answer) is swept away before a fresh
// question opens.
TEST_F(TakeHeld, LingeringPanelIsRemovedBeforeAFreshQuestionOpens) {
  tap(kRecordAt);
  game::destroyAll(e(), Obj::O_are_you_sure_Y);
  game::destroyAll(e(), Obj::O_are_you_sure_N);
  // Calls made between frames are reported by the next run, so this frame takes up the two destroy
  // events and keeps them out of the list checked below.
  h.run(1);
  const auto ev = tap(kRecordAt);
  EXPECT_EQ(briefs(ev),
            (std::vector<std::string>{
                "play snd_click 1", "destroy O_are_you_sure_Q", "create O_are_you_sure_Q 307 410",
                "create O_are_you_sure_Y 390 424", "create O_are_you_sure_N 224 424"}));
}

TEST_F(TakeHeld, NewCountInErasesTheTakeAndTheTransportInOrder) {
  tap(kPlayAt);  // a pass is under way
  // The end dot lies 100 frames into the pass, so after these 22 frames the reading stick is still
  // on its way.
  h.run(20);
  ASSERT_NE(h.find(Obj::O_reading_stick), nullptr);
  const int liveBefore = e().scene().liveCount();
  // Created directly, without going through the question, to show that the count-in object does
  // the erasing itself.
  game::create(e(), Obj::O_1234, 313, 500);
  const auto ev = h.run(1);
  EXPECT_EQ(briefs(ev),
            (std::vector<std::string>{
                "create O_1234 313 500", "destroy O_reading_stick", "destroy O_recording_dot_A2on",
                "destroy O_recording_dot_A2off", "destroy O_recording_dot_D6on",
                "destroy O_recording_dot_D6off", "destroy O_end_record_dot",
                "destroy O_play_record", "destroy O_stop_record", "play snd_1234 1"}));
  // Eight instances go (the reading stick, four pad dots, the end dot and two buttons) and the
  // count-in picture is added, a net change of 7.
  EXPECT_EQ(e().scene().liveCount(), liveBefore - 7);
  EXPECT_EQ(rec(e()).recording, 0);
  EXPECT_EQ(h.find(Obj::O_record)->picture, assets::pic(assets::Pic::S_record));
  EXPECT_FALSE(h.find(Obj::O_timer_sec)->visible);
}

}  // namespace
