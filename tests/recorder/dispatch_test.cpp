// What the reading stick does with each kind of dot, on dots laid out by hand.
#include "pads/pad.h"
#include "recorder/dot_kinds.h"
#include "recorder/recorder_fixture.h"
#include "recorder/recording_dot.h"
#include "recorder/strip.h"

namespace {

using assets::Obj;
using assets::Snd;
using recorder_test::frameOf;
using recorder_test::padAt;
using recorder_test::RecorderTest;
using testing_game::briefs;
using testing_game::only;
using testing_game::Value;

class Dispatch : public RecorderTest {
 protected:
  // A dot that the stick reaches k frames into the pass.
  game::RecordingDot& dot(Obj kind, int k) {
    return *static_cast<game::RecordingDot*>(game::create(e(), kind, 4.0 + k, 400));
  }
  // Starts a pass in the next frame; returns that frame.
  long pass() {
    const long g = static_cast<long>(h.frame());
    game::startPass(e());
    return g;
  }
  // Runs to k frames into the pass begun in g and returns that frame's events.
  std::vector<Value> at(long g, long k) {
    runTo(g + k);
    return h.run(1);
  }
  double nay(int row) { return h.find(game::kPadRows[row].nay)->xscale; }
};

TEST_F(Dispatch, OnDotPlaysTheNoteAndTheOffDotFadesItOncePerPass) {
  game::RecordingDot& on = dot(Obj::O_recording_dot_B4on, 10);
  game::RecordingDot& off = dot(Obj::O_recording_dot_B4off, 20);
  const long g = pass();
  h.run(1);
  EXPECT_EQ(briefs(at(g, 10)),
            (std::vector<std::string>{"stop snd_b4", "gain snd_b4 1 0", "play snd_b4 10",
                                      "ring 235 620 255,0,0"}));
  EXPECT_EQ(on.readable, 0);
  EXPECT_EQ(game::pad(e(), 9).clickable, 0);
  EXPECT_EQ(h.globals().backsize2, 1);
  EXPECT_NEAR(nay(1), 1.025, 1e-9);
  EXPECT_NEAR(h.find(Obj::O_nay_2)->yscale, 1.01, 1e-9);
  EXPECT_EQ(briefs(at(g, 20)), (std::vector<std::string>{"gain snd_b4 0 500"}));
  EXPECT_EQ(off.readable, 0);
  EXPECT_EQ(game::pad(e(), 9).clickable, 1);
  EXPECT_EQ(h.globals().backsize2, 0);
  EXPECT_NEAR(nay(1), 1, 1e-9);
}

TEST_F(Dispatch, DotUnderAHaltedStickIsReplayedOnlyOnce) {
  game::RecordingDot& on = dot(Obj::O_recording_dot_B4on, 10);
  const long g = pass();
  runTo(g + 11);  // replayed in g + 10; the stick now stands over it
  EXPECT_EQ(on.readable, 0);
  game::pausePass(e());
  EXPECT_TRUE(recorder_test::timeline(h.run(50), {"play", "stop", "gain", "ring"}).empty());
}

TEST_F(Dispatch, ReplayedPadIgnoresTouchesUntilItsOffDot) {
  dot(Obj::O_recording_dot_C2on, 5);
  dot(Obj::O_recording_dot_C2off, 40);
  const long g = pass();
  runTo(g + 10);
  const recorder_test::Point p = padAt(13);
  h.down(0, p.x, p.y);
  EXPECT_TRUE(only(h.run(20), "play").empty());
  runTo(g + 40);
  auto ev = h.run(2);  // off dot; the held finger presses in the next frame
  EXPECT_EQ(briefs(only(ev, "play")), (std::vector<std::string>{"play snd_c2 1"}));
}

TEST_F(Dispatch, TwoNotesOfARowCountTwoAndTheNayRestsOnlyAfterBothOffDots) {
  dot(Obj::O_recording_dot_D2on, 5);
  dot(Obj::O_recording_dot_D5on, 6);
  dot(Obj::O_recording_dot_D2off, 20);
  dot(Obj::O_recording_dot_D5off, 30);
  const long g = pass();
  runTo(g + 7);
  EXPECT_EQ(h.globals().backsize4, 2);
  runTo(g + 21);
  EXPECT_EQ(h.globals().backsize4, 1);
  EXPECT_NEAR(nay(3), 1.025, 1e-9);
  runTo(g + 31);
  EXPECT_EQ(h.globals().backsize4, 0);
  EXPECT_NEAR(nay(3), 1, 1e-9);
}

// An off dot never takes a counter below 0 (a pause rests the rows under notes the take still
// holds): one at 0 or below stays at 0, and the nay comes to rest.
TEST_F(Dispatch, OffDotLowersTheCounterToNoLessThanZeroAndRestsTheNayThere) {
  struct Case {
    int counterBefore;
    int counterAfter;
    double nayAfter;
  };
  for (const Case c : {Case{0, 0, 1}, Case{2, 1, 1.025}, Case{-3, 0, 1}}) {
    dot(Obj::O_recording_dot_A3off, 3);
    const long g = pass();
    runTo(g + 2);
    h.globals().backsize1 = c.counterBefore;
    game::setNayScale(e(), 0, 1.025, 1.01);
    at(g, 3);
    EXPECT_EQ(h.globals().backsize1, c.counterAfter);
    EXPECT_NEAR(nay(0), c.nayAfter, 1e-9) << c.counterBefore;
    game::clearStrip(e());
    h.run(1);
  }
}

TEST_F(Dispatch, AnimDotRingsOnceAndRestartsASilentNoteOnlyWhileTheStickMoves) {
  game::RecordingDot& anim = dot(Obj::O_recording_dot_A5anim, 8);
  dot(Obj::O_recording_dot_A5anim, 30);
  const long g = pass();
  // The note is not sounding: the sustain step starts it again.
  EXPECT_EQ(briefs(at(g, 8)), (std::vector<std::string>{"ring 90 710 255,255,0", "stop snd_a5",
                                                        "gain snd_a5 1 0", "play snd_a5 10"}));
  EXPECT_EQ(anim.readable, 0);
  EXPECT_EQ(game::pad(e(), 4).clickable, 0);
  EXPECT_EQ(h.globals().backsize1, 1);
  EXPECT_NEAR(nay(0), 1.025, 1e-9);
  // While it sounds, the next anim dot only rings.
  EXPECT_EQ(briefs(at(g, 30)), (std::vector<std::string>{"ring 90 710 255,255,0"}));
}

TEST_F(Dispatch, PausedStickOnAnAnimDotStaysSilent) {
  h.audio.lengths[assets::snd(Snd::snd_a5)] = 20;
  dot(Obj::O_recording_dot_A5on, 2);
  dot(Obj::O_recording_dot_A5anim, 8);
  const long g = pass();
  runTo(g + 9);
  game::pausePass(e());        // halted over the anim dot
  const auto ev = h.run(200);  // the note runs out meanwhile
  EXPECT_TRUE(only(ev, "play").empty());
  game::resumePass(e());
  EXPECT_TRUE(only(h.run(5), "play").empty());  // moving on, it has left the dot
}

TEST_F(Dispatch, ShoutDotLightsItsButtonAndPlaysItsSoundOnce) {
  struct Case {
    Obj kind;
    Obj button;
    const char* picture;
    const char* sound;
    int frames;
  };
  const std::vector<Case> cases = {
      {Obj::O_recording_dot_yaslam1, Obj::O_button_yaslam, "S_button_txt_yaslam", "snd_yaslam_1",
       80},
      {Obj::O_recording_dot_yaslam2, Obj::O_button_yaslam, "S_button_txt_yaslam", "snd_yaslam_2",
       80},
      {Obj::O_recording_dot_yaslam3, Obj::O_button_yaslam, "S_button_txt_yaslam", "snd_yaslam_3",
       80},
      {Obj::O_recording_dot_yaslam4, Obj::O_button_yaslam, "S_button_txt_yaslam", "snd_yaslam_4",
       80},
      {Obj::O_recording_dot_hala1, Obj::O_button_hala, "S_button_txt_hala", "snd_hala_1", 40},
      {Obj::O_recording_dot_hala2, Obj::O_button_hala, "S_button_txt_hala", "snd_hala_2", 40},
      {Obj::O_recording_dot_hala3, Obj::O_button_hala, "S_button_txt_hala", "snd_hala_3", 40},
      {Obj::O_recording_dot_hala4, Obj::O_button_hala, "S_button_txt_hala", "snd_hala_4", 40},
      {Obj::O_recording_dot_l7n1, Obj::O_button_l7n1, "S_button_txt_l7n1", "snd_l7n1", 210},
      {Obj::O_recording_dot_l7n2, Obj::O_button_l7n2, "S_button_txt_l7n2", "snd_l7n2", 190},
      {Obj::O_recording_dot_ta9feq, Obj::O_button_ta9feq, "S_button_txt_ta9feq", "snd_ta9feq", 360},
      {Obj::O_recording_dot_za4rodeh, Obj::O_button_za4rodeh, "S_button_txt_za4rodeh",
       "snd_za4rodeh", 210},
  };
  for (const Case& c : cases) {
    game::RecordingDot& d = dot(c.kind, 6);
    const long g = pass();
    const auto ev = at(g, 6);
    EXPECT_EQ(briefs(ev), (std::vector<std::string>{std::string("play ") + c.sound + " 1"}));
    const eng::Instance& b = *h.find(c.button);
    EXPECT_EQ(e().pictures().get(b.picture).name, c.picture);
    EXPECT_EQ(b.frame, 1) << c.sound;
    EXPECT_EQ(b.animSpeed, 0);
    EXPECT_EQ(b.dueFrame(0) - frameOf(ev.front()), c.frames) << c.sound;
    EXPECT_EQ(d.readable, 0);
    game::pausePass(e());
    EXPECT_TRUE(only(h.run(3), "play").empty()) << "once per pass";
    game::clearStrip(e());
    h.run(1);
  }
}

// Only the pad notes fade at the end of a pass; a shout plays on and its sound is never
// stopped or faded.
TEST_F(Dispatch, EndDotFadesOnlyPadNotesAndMakesEveryPadTouchable) {
  dot(Obj::O_recording_dot_C6on, 4);
  dot(Obj::O_recording_dot_ta9feq, 5);
  dot(Obj::O_end_record_dot, 9);
  const long g = pass();
  const auto ev = at(g, 9);
  EXPECT_EQ(game::pad(e(), 17).clickable, 1);
  std::vector<std::string> want;
  for (int p = 0; p < game::kPads; ++p)
    want.push_back("gain " + recorder_test::padSoundName(p) + " 0 500");
  want.push_back("destroy O_reading_stick");
  EXPECT_EQ(briefs(ev), want);
  EXPECT_TRUE(e().audio().isPlaying(assets::snd(Snd::snd_ta9feq)));
  EXPECT_EQ(h.globals().backsize3, 1);  // left to the row's reset once the stick is gone
  h.run(1);
  EXPECT_EQ(h.globals().backsize3, 0);
  EXPECT_NEAR(nay(2), 1, 1e-9);
}

}  // namespace
