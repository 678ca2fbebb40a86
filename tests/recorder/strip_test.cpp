// The recording strip: where dots land, when the reading stick replays them, and the strip's
// operations.
#include "recorder/strip.h"

#include <algorithm>

#include "recorder/dot_kinds.h"
#include "recorder/recorder_fixture.h"
#include "recorder/recording_dot.h"

namespace {

using assets::Obj;
using recorder_test::frameOf;
using recorder_test::kPlayAt;
using recorder_test::kRecordAt;
using recorder_test::padAt;
using recorder_test::padDotName;
using recorder_test::padSoundName;
using recorder_test::RecorderTest;
using recorder_test::timeline;
using testing_game::brief;
using testing_game::briefs;
using testing_game::only;
using testing_game::Value;

using Strip = RecorderTest;

// The events a pass must begin with: 24 stops, then 24 gains to 1 over 0 ms. Two loops keep the
// stops ahead of the gains, since the caller compares the exact order.
std::vector<std::string> padStopsThenGains() {
  std::vector<std::string> out;
  for (int p = 0; p < game::kPads; ++p) out.push_back("stop " + padSoundName(p));
  for (int p = 0; p < game::kPads; ++p) out.push_back("gain " + padSoundName(p) + " 1 0");
  return out;
}

// Pads pressed k frames after the writing stick was made (k = 0: in that very frame), each
// lifted a frame later; the take ends at 200. Every dot lies at x = 4 + k and is replayed k
// frames into the pass.
TEST_F(Strip, DotDroppedKFramesInLiesAtFourPlusKAndIsReplayedKFramesIntoThePass) {
  struct Press {
    long k;
    int pad;
  };
  // The pads are all different, so each dot's name identifies its press. The values of k cover the
  // first three frames and both sides of frame 60.
  const std::vector<Press> presses = {{0, 1}, {1, 2}, {2, 3}, {59, 7}, {60, 8}, {61, 9}, {150, 14}};
  // countIn() leaves frame f still to run, which lets the k = 0 press land in the very frame that
  // makes the stick. startRecording() would be one frame too late.
  const long f = countIn();
  Script script;
  for (size_t i = 0; i < presses.size(); ++i) {
    const int tp = static_cast<int>(i);
    const recorder_test::Point p = padAt(presses[i].pad);
    // tp and p are captured by value because the action runs long after this loop iteration has
    // ended.
    script[f + presses[i].k].push_back([this, tp, p] { h.down(tp, p.x, p.y); });
    // One frame can hold several actions: f + 1 lifts the first finger and then presses the
    // second. They run in the order they were added.
    script[f + presses[i].k + 1].push_back([this, tp] { h.up(tp); });
  }
  script[f + 200].push_back([this] { h.down(9, kRecordAt.x, kRecordAt.y); });
  script[f + 201].push_back([this] { h.up(9); });
  // The end frame is not run, so f + 202 is needed for the lift in f + 201 to take place.
  const auto take = play(script, f + 202);

  std::vector<std::string> dots, wantDots;
  for (const Value& c : only(take, "create")) {
    if (c.s("obj").rfind("O_recording_dot_", 0) != 0 && c.s("obj") != "O_end_record_dot") continue;
    // The stick starts at 4 and moves 1 a frame: a press at k = 59 must lie at 63, and its lift
    // one frame later at 64.
    EXPECT_EQ(c.n("x"), 4 + (frameOf(c) - f)) << brief(c);
    EXPECT_EQ(c.n("y"), 400);
    dots.push_back(c.s("obj") + " " + std::to_string(static_cast<long>(c.n("x"))));
  }
  for (const Press& p : presses) {
    wantDots.push_back(padDotName(p.pad, "on") + " " + std::to_string(4 + p.k));
    wantDots.push_back(padDotName(p.pad, "off") + " " + std::to_string(5 + p.k));
  }
  wantDots.push_back("O_end_record_dot 204");
  // Both lists are sorted because dots of different presses can share a frame, such as the first
  // off dot and the second on dot at x = 5.
  std::sort(dots.begin(), dots.end());
  std::sort(wantDots.begin(), wantDots.end());
  EXPECT_EQ(dots, wantDots);

  const long g = static_cast<long>(h.frame());
  auto pass = tap(kPlayAt);
  recorder_test::append(pass, runTo(g + 260));
  std::vector<std::string> starts, wantStarts;
  // Replayed notes are picked out by priority 10, which leaves sounds of other priorities out of
  // the list. The list is not sorted, so the order of the starts is checked too.
  for (const Value& e : only(pass, "play"))
    if (e.n("prio") == 10) starts.push_back(std::to_string(frameOf(e) - g) + " " + e.s("snd"));
  for (const Press& p : presses)
    wantStarts.push_back(std::to_string(p.k) + " " + padSoundName(p.pad));
  EXPECT_EQ(starts, wantStarts);
  const auto ends = only(pass, "destroy", "O_reading_stick");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(frameOf(ends[0]), g + 200);
}

TEST_F(Strip, EndDotOfATakeEndedAtOnceIsReplayedInThePlayPressFrame) {
  const long f = countIn();
  // Pressed before frame f runs, so the take ends in the frame it began and its end dot lies at 4,
  // exactly where a reading stick starts.
  h.down(9, kRecordAt.x, kRecordAt.y);
  h.run(1);
  h.up(9);
  h.run(10);
  ASSERT_EQ(game::first(e(), Obj::O_end_record_dot)->x, 4);
  EXPECT_EQ(game::first(e(), Obj::O_play_record) != nullptr, true) << f;
  const long g = static_cast<long>(h.frame());
  const auto ev = tap(kPlayAt);
  EXPECT_EQ(timeline(ev, {"destroy"}),
            (std::vector<std::string>{std::to_string(g) + " destroy O_stop_record",
                                      std::to_string(g) + " destroy O_reading_stick"}));
}

// The reading stick answers the end dot after every other kind, so a note played in the frame
// the take ended is replayed before the pass ends.
TEST_F(Strip, EndDotIsHandledAfterADotMetInTheSameFrame) {
  const long f = countIn();
  Script script;
  // Both presses fall in f + 50, so the note's on dot and the end dot lie at the same x, 54, and
  // the stick meets them together.
  script[f + 50].push_back([this] {
    h.down(0, padAt(20).x, padAt(20).y);  // d3
    h.down(9, kRecordAt.x, kRecordAt.y);
  });
  script[f + 51].push_back([this] {
    h.up(0);
    h.up(9);
  });
  play(script, f + 60);
  const long g = static_cast<long>(h.frame());
  tap(kPlayAt);
  runTo(g + 50);
  const auto ev = briefs(h.run(1));
  const auto note = std::find(ev.begin(), ev.end(), "play snd_d3 10");
  // Reaching the end dot fades the pad notes, so the fade of a1 marks the moment it is handled.
  // The note must come before it in the trace.
  const auto fade = std::find(ev.begin(), ev.end(), "gain snd_a1 0 500");
  ASSERT_NE(note, ev.end());
  ASSERT_NE(fade, ev.end());
  EXPECT_LT(note, fade);
  EXPECT_EQ(ev.back(), "destroy O_reading_stick");
}

TEST_F(Strip, PassStartsByStoppingEveryPadNoteThenSettingFullGainAndMovesRight) {
  h.down(0, padAt(5).x, padAt(5).y);  // a live note sounds
  h.run(3);
  // Called between frames, so its events appear in the next run. The stick is made at 4 and moves
  // in that frame and the two after it, which gives 7 below.
  game::startPass(e());
  auto want = std::vector<std::string>{"create O_reading_stick 4 400"};
  const auto made = padStopsThenGains();
  want.insert(want.end(), made.begin(), made.end());
  EXPECT_EQ(briefs(h.run(1)), want);
  // The finger is still down on a6, yet its note is silent: the stops cut live notes as well as
  // replayed ones.
  EXPECT_FALSE(h.engine().audio().isPlaying(assets::snd(assets::Snd::snd_a6)));
  h.run(2);
  eng::Instance& stick = *h.find(Obj::O_reading_stick);
  EXPECT_EQ(stick.x, 7);
  EXPECT_EQ(stick.y, 400);
  game::pausePass(e());
  EXPECT_EQ(stick.speed(), 0);
  EXPECT_EQ(stick.direction(), 0);
  // A paused stick stays in the scene at its place. Resuming restores hspeed 1, so the pass goes
  // on from 7 and not from the start.
  h.run(5);
  EXPECT_EQ(stick.x, 7);
  game::resumePass(e());
  EXPECT_EQ(stick.hspeed, 1);
  EXPECT_EQ(stick.vspeed, 0);
  h.run(1);
  EXPECT_EQ(stick.x, 8);
  game::endPass(e());
  // No frame is run first: the stick no longer counts as existing as soon as endPass() returns.
  EXPECT_FALSE(game::exists(e(), Obj::O_reading_stick));
}

TEST_F(Strip, DropWithoutAWritingStickDoesNothingAndWithOneLandsAtIt) {
  game::dropDot(e(), Obj::O_recording_dot_B2on);
  EXPECT_TRUE(briefs(h.run(1)).empty());
  game::startWriting(e());
  // Seven moves from 4 put the stick at 11, where both the B2on dot and the end dot must land.
  h.run(7);
  game::dropDot(e(), Obj::O_recording_dot_B2on);
  game::stopWriting(e());
  // stopWriting() has just dropped the end dot and destroyed the stick, so this drop finds no
  // stick and adds nothing, even within the same frame.
  game::dropDot(e(), Obj::O_recording_dot_B2off);
  EXPECT_EQ(briefs(h.run(1)), (std::vector<std::string>{"create O_recording_dot_B2on 11 400",
                                                        "create O_end_record_dot 11 400",
                                                        "destroy O_writing_stick"}));
}

TEST_F(Strip, ClearDestroysTheSticksThenEveryDotInKindOrder) {
  // The reading stick is made before the writing stick, and the dots are made out of kind order
  // with A1on twice. The expected list therefore shows that creation order has no say and that
  // duplicates all go.
  game::create(e(), Obj::O_reading_stick, 4, 400);
  for (const Obj o :
       {Obj::O_end_record_dot, Obj::O_recording_dot_hala4, Obj::O_recording_dot_za4rodeh,
        Obj::O_recording_dot_D6anim, Obj::O_recording_dot_A1on, Obj::O_recording_dot_A1on})
    game::create(e(), o, 900, 400);
  game::startWriting(e());
  // Takes up the create events, so the next run reports just what clearStrip() did. The dots at
  // 900 are far from both sticks and none is met.
  h.run(1);
  game::clearStrip(e());
  EXPECT_EQ(briefs(h.run(1)),
            (std::vector<std::string>{
                "destroy O_writing_stick", "destroy O_reading_stick",
                "destroy O_recording_dot_A1on", "destroy O_recording_dot_A1on",
                "destroy O_recording_dot_D6anim", "destroy O_recording_dot_za4rodeh",
                "destroy O_recording_dot_hala4", "destroy O_end_record_dot"}));
}

TEST_F(Strip, EveryDotKindButTheEndDotStartsReadableAndRearmGoesByFamily) {
  for (int k = 0; k < game::kDotKinds; ++k) game::create(e(), game::dotKind(k), 1000 + k, 400);
  const auto dot = [&](int k) -> game::RecordingDot& {
    return *game::firstAs<game::RecordingDot>(e(), game::dotKind(k));
  };
  for (int k = 0; k < game::kDotKinds; ++k) {
    EXPECT_EQ(dot(k).flagged(), k != game::kEndDotIndex) << k;
    EXPECT_EQ(dot(k).readable, k != game::kEndDotIndex ? 1 : 0) << k;
    // Clears the flag after checking its starting value, so a 1 seen later can come only from a
    // rearm call.
    dot(k).readable = 0;
  }
  game::rearmPadDots(e());
  // Kinds 0 to 71 are the pad dots, 24 pads with an on, an off and an anim dot each. The shout
  // dots after them must stay at 0 until their own rearm. The end dot is left out here and checked
  // last.
  for (int k = 0; k < game::kDotKinds - 1; ++k) EXPECT_EQ(dot(k).readable, k < 72 ? 1 : 0) << k;
  game::rearmShoutDots(e());
  for (int k = 0; k < game::kDotKinds - 1; ++k) EXPECT_EQ(dot(k).readable, 1) << k;
  EXPECT_EQ(dot(game::kEndDotIndex).readable, 0);
}

// A dump lists every dot of the take, each with its flag, and the record button's state.
TEST_F(Strip, DumpShowsEveryDotWithItsFlagAndTheRecordState) {
  const long f = startRecording();
  runTo(f + 20);
  tap(padAt(9), 0);  // b4: on at 24, off at 25
  runTo(f + 40);
  tap(kRecordAt);
  const long g = static_cast<long>(h.frame());
  tap(kPlayAt);
  // h.dump() itself runs frame g + 20. Reading the on dot there clears its flag, while the off dot
  // one step further keeps 1.
  runTo(g + 20);  // the dump frame replays the on dot (k = 20), not yet the off dot
  std::vector<std::string> dots;
  for (const Value& i : only(h.dump(), "inst")) {
    const std::string o = i.s("obj");
    if (o == "O_record") {
      // A running pass leaves the state at 2, the same value as when the take was just held.
      EXPECT_EQ(i["vars"].n("recording"), 2);
    }
    if (o.rfind("O_recording_dot_", 0) != 0 && o != "O_end_record_dot") continue;
    // Appended piece by piece: GCC 12 at -O3 takes `" " + std::to_string(...)` (an insert at
    // the front of a temporary) for an overlapping copy and warns (-Wrestrict), falsely.
    std::string line = o;
    line.append(" ").append(std::to_string(static_cast<long>(i.n("x"))));
    // The end dot has no such entry in the dump, so its line ends after the position: 44, from the
    // take's end at f + 40.
    if (i["vars"].has("readable"))
      line.append(" ").append(std::to_string(static_cast<int>(i["vars"].n("readable"))));
    dots.push_back(line);
  }
  EXPECT_EQ(dots, (std::vector<std::string>{"O_recording_dot_B4on 24 0",
                                            "O_recording_dot_B4off 25 1", "O_end_record_dot 44"}));
}

}  // namespace
