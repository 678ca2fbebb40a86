// The playback transport: play, pause, resume, stop and the clock's countdown.
#include "pads/pad.h"
#include "recorder/clock.h"
#include "recorder/dot_kinds.h"
#include "recorder/record_button.h"
#include "recorder/recorder_fixture.h"
#include "recorder/recording_dot.h"

namespace {

using assets::Obj;
using assets::Pic;
using recorder_test::append;
using recorder_test::frameOf;
using recorder_test::kPlayAt;
using recorder_test::kRecordAt;
using recorder_test::kStopAt;
using recorder_test::padAt;
using recorder_test::padSoundName;
using recorder_test::RecorderTest;
using testing_game::briefs;
using testing_game::only;
using testing_game::Value;

std::vector<std::string> padGains(const std::string& tail) {
  std::vector<std::string> out;
  for (int p = 0; p < game::kPads; ++p) out.push_back("gain " + padSoundName(p) + " " + tail);
  return out;
}
std::vector<std::string> padStops() {
  std::vector<std::string> out;
  for (int p = 0; p < game::kPads; ++p) out.push_back("stop " + padSoundName(p));
  return out;
}
std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A take of 5 s 30 frames: a2 held from 10 to 100, b3 from 20 to 300 and c4 from 30 to 310.
class Transport : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    h.audio.defaultFrames = 1000;  // the notes outlast their holds
    const long f = countIn();
    Script script;
    const auto at = [&](long k, std::function<void()> a) { script[f + k].push_back(a); };
    at(10, [this] { h.down(0, padAt(1).x, padAt(1).y); });
    at(20, [this] { h.down(1, padAt(8).x, padAt(8).y); });
    at(30, [this] { h.down(2, padAt(15).x, padAt(15).y); });
    at(100, [this] { h.up(0); });
    at(300, [this] { h.up(1); });
    at(310, [this] { h.up(2); });
    at(330, [this] { h.down(9, kRecordAt.x, kRecordAt.y); });
    at(331, [this] { h.up(9); });
    play(script, f + 340);
  }

  long startPass() {
    const long g = static_cast<long>(h.frame());
    tap(kPlayAt);
    return g;
  }
  // Presses a transport button in the next frame; that frame's events.
  std::vector<Value> press(recorder_test::Point p) {
    h.down(8, p.x, p.y);
    const auto ev = h.run(1);
    h.up(8);
    return ev;
  }

  const eng::Instance& playButton() { return *h.find(Obj::O_play_record); }
  const eng::Instance& recordButton() { return *h.find(Obj::O_record); }
  int secs() { return game::clockSeconds(e())->secs; }
  bool allPadsClickable() {
    for (int p = 0; p < game::kPads; ++p)
      if (game::pad(e(), p).clickable != 1) return false;
    return true;
  }
  bool allDotsReadable() {
    bool all = true;
    for (int k = 0; k < game::kDotKinds - 1; ++k)
      game::each<game::RecordingDot>(e(), game::dotKind(k),
                                     [&](game::RecordingDot& d) { all = all && d.readable == 1; });
    return all;
  }
};

TEST_F(Transport, PlayStartsAPassAndTheStopButtonAndLightsTheRecordButton) {
  EXPECT_EQ(game::recordButton(e())->savesecs, 5);
  const auto ev = press(kPlayAt);
  EXPECT_EQ(briefs(ev), join({{"play snd_click 1", "create O_reading_stick 4 400"},
                              padStops(),
                              padGains("1 0"),
                              {"create O_stop_record 270 109"}}));
  EXPECT_EQ(playButton().frame, 1);
  EXPECT_EQ(recordButton().picture, assets::pic(Pic::S_record_green));
  EXPECT_GE(recordButton().frame, 1);  // from frame 1, already advanced by this frame
  EXPECT_LT(recordButton().frame, 1.05);
  EXPECT_EQ(recordButton().animSpeed, 0.045);
  EXPECT_EQ(h.find(Obj::O_stop_record)->x, 270);
}

TEST_F(Transport, PauseFadesEveryNoteRestsEveryRowAndHaltsTheStick) {
  const long g = startPass();
  runTo(g + 41);  // a2, b3 and c4 sound; the stick halts on a2's anim dot (40 frames in)
  EXPECT_EQ(h.globals().backsize1 + h.globals().backsize2 + h.globals().backsize3, 3);
  EXPECT_EQ(game::pad(e(), 15).clickable, 0);
  const auto ev = press(kPlayAt);
  EXPECT_EQ(briefs(ev), join({{"play snd_click 1"}, padGains("0 500")}));
  EXPECT_EQ(playButton().frame, 0);
  const game::Globals& gl = h.globals();
  EXPECT_EQ(gl.backsize1 + gl.backsize2 + gl.backsize3 + gl.backsize4, 0);
  for (const Obj nay : {Obj::O_nay_1, Obj::O_nay_2, Obj::O_nay_3, Obj::O_nay_4}) {
    EXPECT_EQ(h.find(nay)->xscale, 1);
    EXPECT_EQ(h.find(nay)->yscale, 1);
  }
  EXPECT_TRUE(allPadsClickable());
  const eng::Instance& stick = *h.find(Obj::O_reading_stick);
  EXPECT_EQ(stick.speed(), 0);
  const double x = stick.x;
  EXPECT_EQ(recordButton().animSpeed, 0.045);  // still lit
  // A paused take stays silent, however long it sits on its dots: a2's note runs out while
  // paused and its anim dot does not bring it back.
  EXPECT_TRUE(only(h.run(1500), "play").empty());
  EXPECT_FALSE(e().audio().isPlaying(assets::snd(assets::Snd::snd_a2)));
  EXPECT_EQ(stick.x, x);
}

TEST_F(Transport, ResumeStopsTheFadingAndTheLiveNotesThenTheStickMovesOn) {
  const long g = startPass();
  runTo(g + 40);
  press(kPlayAt);
  h.run(10);
  h.down(0, padAt(23).x, padAt(23).y);  // a live note on d6 while paused
  h.run(5);
  const double x = h.find(Obj::O_reading_stick)->x;
  const auto ev = press(kPlayAt);
  // The stick moves on at once onto a2's anim dot (40 frames in), which brings the stopped note
  // back.
  EXPECT_EQ(briefs(ev),
            join({{"play snd_click 1"},
                  padStops(),
                  padGains("1 0"),
                  {"ring 90 440 255,255,0", "stop snd_a2", "gain snd_a2 1 0", "play snd_a2 10"}}));
  EXPECT_EQ(playButton().frame, 1);
  EXPECT_EQ(h.find(Obj::O_reading_stick)->x, x + 1);
}

struct StopCase {
  const char* name;
  bool paused;
};

class TransportStop : public Transport, public ::testing::WithParamInterface<StopCase> {};

// Stop restores the clock and the pictures the same way whether the pass runs or is paused,
// and leaves the rows to their own reset in the next frame.
TEST_P(TransportStop, StopEndsThePassAndRestoresTheTake) {
  const long g = startPass();
  runTo(g + 130);
  if (GetParam().paused) {
    press(kPlayAt);
    h.run(20);
  }
  EXPECT_EQ(secs(), 3);
  const int rowB = h.globals().backsize2;
  const auto ev = press(kStopAt);
  EXPECT_EQ(briefs(ev), join({{"play snd_click 1"},
                              padGains("0 500"),
                              {"destroy O_reading_stick", "destroy O_stop_record"}}));
  EXPECT_EQ(secs(), 5);
  EXPECT_EQ(recordButton().picture, assets::pic(Pic::S_record_green));
  EXPECT_EQ(recordButton().frame, 0);
  EXPECT_EQ(recordButton().animSpeed, 0);
  EXPECT_EQ(playButton().frame, 0);
  EXPECT_TRUE(allPadsClickable());
  EXPECT_TRUE(allDotsReadable());
  EXPECT_EQ(h.globals().backsize2, rowB);  // left alone by stop
  h.run(1);
  EXPECT_EQ(h.globals().backsize2, 0);
  EXPECT_EQ(h.find(Obj::O_nay_2)->xscale, 1);
  h.run(300);
  EXPECT_EQ(secs(), 5);  // the countdown is stopped
  EXPECT_EQ(game::recordButton(e())->recording, 2);
}

INSTANTIATE_TEST_SUITE_P(WhilePlayingOrPaused, TransportStop,
                         ::testing::Values(StopCase{"playing", false}, StopCase{"paused", true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Transport, PassAfterStopOrEndStartsAgainAtTheStripsStartAndReplaysEverything) {
  const auto notes = [&](long g, long frames) {
    std::vector<std::string> out;
    for (const Value& p : only(runTo(g + frames), "play"))
      if (p.n("prio") == 10) out.push_back(std::to_string(frameOf(p) - g) + " " + p.s("snd"));
    return out;
  };
  const std::vector<std::string> want = {"10 snd_a2", "20 snd_b3", "30 snd_c4"};
  long g = startPass();
  EXPECT_EQ(notes(g, 200), want);
  press(kStopAt);
  h.run(3);
  g = static_cast<long>(h.frame());
  EXPECT_EQ(briefs(only(press(kPlayAt), "create", "O_reading_stick")),
            (std::vector<std::string>{"create O_reading_stick 4 400"}));
  EXPECT_EQ(notes(g, 400), want);  // and the end dot at 330
  EXPECT_FALSE(game::exists(e(), Obj::O_reading_stick));
  EXPECT_FALSE(game::exists(e(), Obj::O_stop_record));
  EXPECT_EQ(secs(), 5);
  g = startPass();
  EXPECT_EQ(notes(g, 100), want);
}

TEST_F(Transport, ClockReadsZeroForTheLastPartOfThePassAndTheTakesLengthAfterIt) {
  const long g = startPass();
  std::vector<std::string> changes;
  int last = secs();
  while (static_cast<long>(h.frame()) < g + 340) {
    const long k = static_cast<long>(h.frame()) - g;
    h.run(1);
    if (secs() != last) changes.push_back(std::to_string(k) + ":" + std::to_string(secs()));
    last = secs();
  }
  EXPECT_EQ(changes,
            (std::vector<std::string>{"60:4", "120:3", "180:2", "240:1", "300:0", "330:5"}));
}

TEST_F(Transport, CountdownAtZeroDoesNothingAndIsNotStartedAgain) {
  const long g = startPass();
  runTo(g + 50);
  game::setClock(e(), 0, 0);
  runTo(g + 70);
  EXPECT_EQ(secs(), 0);
  game::setClock(e(), 3, 0);
  runTo(g + 320);
  EXPECT_EQ(secs(), 3);
}

TEST_F(Transport, CountdownCarriesFromMinutesIntoSeconds) {
  const long g = startPass();
  runTo(g + 50);
  game::setClock(e(), 0, 2);
  runTo(g + 61);
  EXPECT_EQ(secs(), 59);
  EXPECT_EQ(game::clockMinutes(e())->mins, 1);
}

// One step every 60 frames of running playback, wherever the pauses fall: right after the
// countdown began, just before a step, in the frame of a step, right after one, and long ones.
// (A finger needs a frame off the button before it can press again.)
struct PauseCase {
  long at;      // frames into the pass
  long length;  // frames paused
};

class Countdown : public Transport, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(Countdown, StepsFallEverySixtyRunningFrames) {
  const PauseCase pc = GetParam();
  const long g = startPass();
  std::vector<long> steps;
  int last = secs();
  while (static_cast<long>(h.frame()) < g + 400 + pc.length) {
    const long k = static_cast<long>(h.frame()) - g;
    if (k == pc.at || k == pc.at + pc.length) h.down(8, kPlayAt.x, kPlayAt.y);
    h.run(1);
    h.up(8);
    if (secs() == last - 1) steps.push_back(k);
    last = secs();
  }
  std::vector<long> want;
  for (long j = 1; j <= 5; ++j) want.push_back(60 * j + (60 * j > pc.at ? pc.length : 0));
  EXPECT_EQ(steps, want);
  EXPECT_EQ(secs(), 5);  // restored by the end dot
}

INSTANTIATE_TEST_SUITE_P(Pauses, Countdown,
                         ::testing::Values(PauseCase{2, 40}, PauseCase{59, 2}, PauseCase{60, 7},
                                           PauseCase{61, 300}, PauseCase{100, 77},
                                           PauseCase{250, 1000}));

}  // namespace
