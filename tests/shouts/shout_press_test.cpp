// The six shout buttons: what a press plays, lights and drops, and how the latch takes touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/catalog.h"
#include "shell/actor.h"
#include "shell/game.h"
#include "support/harness.h"

namespace {

using assets::Obj;
using testing_game::brief;
using testing_game::briefs;
using testing_game::Harness;
using testing_game::only;
using testing_game::Value;

// Presses each of the six shout buttons in a game harness and checks the events that come out. One
// ShoutCase per button gives the touch position, the sounds and dots by variant, and how long it
// stays lit; the TEST_P bodies run once for each row. Input is set first and takes effect in the
// next h.run(), which returns the events of the frames it ran, so the checks follow a pattern of
// touch, run, read. Two more tests cover a button pressed again while lit and the variables a dump
// shows.
constexpr double kShoutY = 912;

struct ShoutCase {
  const char* button;
  double x;
  const char* picture;
  std::vector<std::string> sounds;  // index v is variant v
  // Runs parallel to sounds: dots[v] is what recording variant v drops under the stick.
  std::vector<std::string> dots;
  int priority;
  // Frames the button stays lit, the press frame included.
  int lit;
  // Order of the two events in a recording press: play before create, or the other way round.
  bool soundFirst;
};

// googletest finds this by argument lookup and prints the button's name instead of the raw bytes
// of the struct.
void PrintTo(const ShoutCase& c, std::ostream* os) {
  *os << c.button;
}

const std::vector<ShoutCase>& shoutCases() {
  static const std::vector<ShoutCase> cases = {
      {"O_button_yaslam",
       55,
       "S_button_txt_yaslam",
       {"snd_yaslam_1", "snd_yaslam_2", "snd_yaslam_3", "snd_yaslam_4"},
       {"O_recording_dot_yaslam1", "O_recording_dot_yaslam2", "O_recording_dot_yaslam3",
        "O_recording_dot_yaslam4"},
       10,
       80,
       true},
      {"O_button_hala",
       156,
       "S_button_txt_hala",
       {"snd_hala_1", "snd_hala_2", "snd_hala_3", "snd_hala_4"},
       {"O_recording_dot_hala1", "O_recording_dot_hala2", "O_recording_dot_hala3",
        "O_recording_dot_hala4"},
       10,
       40,
       true},
      {"O_button_l7n1",
       257,
       "S_button_txt_l7n1",
       {"snd_l7n1"},
       {"O_recording_dot_l7n1"},
       1,
       210,
       false},
      {"O_button_l7n2",
       358,
       "S_button_txt_l7n2",
       {"snd_l7n2"},
       {"O_recording_dot_l7n2"},
       1,
       190,
       false},
      {"O_button_ta9feq",
       459,
       "S_button_txt_ta9feq",
       {"snd_ta9feq"},
       {"O_recording_dot_ta9feq"},
       1,
       360,
       false},
      {"O_button_za4rodeh",
       560,
       "S_button_txt_za4rodeh",
       {"snd_za4rodeh"},
       {"O_recording_dot_za4rodeh"},
       1,
       210,
       false},
  };
  return cases;
}

Obj objNamed(const std::string& name) {
  for (int i = 0; i < assets::kObjectCount; ++i) {
    const Obj o = static_cast<Obj>(i);
    if (name == assets::objectInfo(o).name) return o;
  }
  ADD_FAILURE() << "no object type " << name;
  return Obj::Count;
}

int indexOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// A finger that lands on (x, y) in one frame and is lifted in the next.
std::vector<Value> tap(Harness& h, double x, double y, int tp = 0) {
  // Advances two frames; the lift also lets the latch reopen, so taps can follow each other
  // directly.
  h.down(tp, x, y);
  auto ev = h.run(1);
  h.up(tp);
  const auto rest = h.run(1);
  ev.insert(ev.end(), rest.begin(), rest.end());
  return ev;
}

class ShoutButtons : public ::testing::TestWithParam<ShoutCase> {
 protected:
  void SetUp() override { h.run(1); }  // the title screen is up: shouts answer all the same
  eng::Instance& button() { return *h.find(objNamed(GetParam().button)); }
  eng::PictureId picture() const { return game::pictureTable().find(GetParam().picture); }
  // With no ad to fill, the gate adds no events and a press can be checked by exact event counts.
  Harness h{headless::ScriptedAds::kNever};
};

TEST_P(ShoutButtons, PressPlaysOnceLightsForItsCountAndLeavesNoDotWithoutAWritingStick) {
  const ShoutCase& c = GetParam();
  ASSERT_TRUE(game::exists(h.engine(), Obj::O_play));
  EXPECT_EQ(button().picture, picture());
  EXPECT_EQ(button().frame, 0);

  h.down(0, c.x, kShoutY);
  const auto ev = h.run(1);
  ASSERT_EQ(ev.size(), 1u) << ::testing::PrintToString(briefs(ev));
  EXPECT_EQ(ev[0].s("ev"), "play");
  EXPECT_GE(indexOf(c.sounds, ev[0].s("snd")), 0) << ev[0].s("snd");
  EXPECT_EQ(ev[0].n("prio"), c.priority);
  EXPECT_FALSE(ev[0]["loop"].b);
  EXPECT_EQ(button().picture, picture());
  EXPECT_EQ(button().frame, 1);
  EXPECT_EQ(button().animSpeed, 0);

  h.up(0);
  // The press frame is the first lit one. For hala 39 more frames pass still lit, and the next, 40
  // after the press, puts it out.
  EXPECT_TRUE(only(h.run(c.lit - 1), "play").empty());
  EXPECT_EQ(button().frame, 1) << "one frame before its count runs out";
  h.run(1);
  EXPECT_EQ(button().frame, 0);
  EXPECT_EQ(button().animSpeed, 0);
}

TEST_P(ShoutButtons, EveryPressWhileRecordingDropsTheDotOfTheVariantItPlayed) {
  const ShoutCase& c = GetParam();
  eng::Instance* stick = game::create(h.engine(), Obj::O_writing_stick, 4, 400);
  stick->x = 137;  // wherever the stick is, the dot lies under it
  // Takes up the stick's own create event, so that each press below yields exactly two.
  h.run(1);
  for (int press = 0; press < 6; ++press) {
    // Read before the frame runs, so the dot is compared with where the stick stood when the press
    // came.
    const double stickX = h.find(Obj::O_writing_stick)->x;
    h.down(0, c.x, kShoutY);
    const auto ev = h.run(1);
    h.up(0);
    h.run(1);
    ASSERT_EQ(ev.size(), 2u) << ::testing::PrintToString(briefs(ev));
    const Value& sound = ev[c.soundFirst ? 0 : 1];
    const Value& dot = ev[c.soundFirst ? 1 : 0];
    ASSERT_EQ(sound.s("ev"), "play");
    ASSERT_EQ(dot.s("ev"), "create");
    const int variant = indexOf(c.sounds, sound.s("snd"));
    // The drawn sound decides which dot is right; the index is checked first, as -1 would read
    // outside dots.
    ASSERT_GE(variant, 0);
    EXPECT_EQ(dot.s("obj"), c.dots[static_cast<size_t>(variant)]);
    EXPECT_EQ(dot.n("x"), stickX);
    EXPECT_EQ(dot.n("y"), 400);
  }
}

// Playback lights a button and arms its timer 0 without pressing it. Armed between frames, the
// count starts with the next frame.
TEST_P(ShoutButtons, ReplayLightingIsPutOutByTheSameTimer) {
  button().show(picture(), 1, 0);
  button().arm(0, GetParam().lit);
  EXPECT_TRUE(only(h.run(GetParam().lit), "play").empty());
  EXPECT_EQ(button().frame, 1);
  h.run(1);
  EXPECT_EQ(button().frame, 0);
}

TEST_P(ShoutButtons, GateRunsAtThePressAndTheEffectFollowsAnyway) {
  Harness ready(/*adFill=*/0);
  ready.run(2);
  const auto ev = tap(ready, GetParam().x, kShoutY);
  ASSERT_GE(ev.size(), 3u);
  EXPECT_EQ(brief(ev[0]), "create O_global_adblack -16 -16");
  EXPECT_EQ(brief(ev[1]), "ad show");
  EXPECT_EQ(ev[2].s("ev"), "play");
  EXPECT_EQ(ready.globals().adlimit, 1);

  h.globals().adlimit = 1;  // a closed cap is opened by the next gated press
  tap(h, GetParam().x, kShoutY);
  EXPECT_EQ(h.globals().adlimit, 0);
}

TEST_P(ShoutButtons, LatchTakesOnePressPerLandingFinger) {
  const double x = GetParam().x;
  h.down(0, x, kShoutY);
  h.down(3, x + 5, kShoutY + 5);
  EXPECT_EQ(only(h.run(1), "play").size(), 1u) << "two fingers in one frame";
  EXPECT_TRUE(only(h.run(100), "play").empty()) << "fingers resting on it";
  h.down(1, x - 5, kShoutY);
  EXPECT_TRUE(only(h.run(1), "play").empty()) << "a third finger while latched";
  h.up(0);
  h.up(1);
  h.up(3);
  // With the three fingers lifted, this frame lets the latch open. The slide that follows is then
  // refused because it is no landing, not because the latch is shut.
  h.run(1);
  h.down(2, 300, 990);  // below the buttons
  h.run(1);
  h.move(2, x, kShoutY);
  EXPECT_TRUE(only(h.run(5), "play").empty()) << "a finger sliding onto it";
  h.down(4, x, kShoutY);
  EXPECT_EQ(only(h.run(1), "play").size(), 1u) << "a new landing after the latch opened";
}

INSTANTIATE_TEST_SUITE_P(All, ShoutButtons, ::testing::ValuesIn(shoutCases()),
                         [](const ::testing::TestParamInfo<ShoutCase>& p) {
                           // Drops the nine characters of "O_button_": O_button_hala gives the
                           // test name hala.
                           return std::string(p.param.button).substr(9);
                         });

TEST(ShoutButton, ApplausePressedTwiceStaysLitFromTheLatestPressAndOverlapsItsCopies) {
  Harness h(headless::ScriptedAds::kNever);
  // Long enough for the first copy to be still sounding when the second starts 300 frames later,
  // hence two voices.
  h.audio.lengths[assets::snd(assets::Snd::snd_ta9feq)] = 600;
  h.run(1);
  eng::Instance& b = *h.find(Obj::O_button_ta9feq);
  const long f0 = h.frame();
  std::vector<Value> ev = tap(h, 459, kShoutY);
  auto more = h.run(298);
  ev.insert(ev.end(), more.begin(), more.end());
  ASSERT_EQ(h.frame(), f0 + 300);
  more = tap(h, 459, kShoutY);
  ev.insert(ev.end(), more.begin(), more.end());
  EXPECT_EQ(h.audio.voicesOf(assets::snd(assets::Snd::snd_ta9feq)), 2);
  // The second tap ended at 302. The first count would run out in frame 360, but the second press
  // sets the timer again for 300 + 360 = 660, so this stops just before it.
  more = h.run(660 - 302);
  ev.insert(ev.end(), more.begin(), more.end());
  ASSERT_EQ(h.frame(), f0 + 660);  // frames up to 659 have run
  EXPECT_EQ(b.frame, 1) << "the first press's count (360) must not put it out";
  h.run(1);
  EXPECT_EQ(b.frame, 0) << "out in frame 300 + 360";

  std::vector<std::string> sounds;
  for (const Value& e : ev) {
    if (e.s("snd") == "snd_ta9feq")
      sounds.push_back(std::to_string(static_cast<long>(e.n("f")) - f0) + " " + brief(e));
  }
  EXPECT_EQ(sounds, (std::vector<std::string>{"0 play snd_ta9feq 1", "300 play snd_ta9feq 1"}));
}

TEST(ShoutButton, DumpListsTheLatchAndForTheDrawnButtonsTheVariants) {
  Harness h(headless::ScriptedAds::kNever);
  h.run(1);
  h.down(2, 156, kShoutY);
  const auto ev = h.dump();
  const auto plays = only(ev, "play");
  ASSERT_EQ(plays.size(), 1u);
  const std::string played = plays[0].s("snd");
  int shouts = 0;
  for (const Value& e : only(ev, "inst")) {
    const std::string obj = e.s("obj");
    const Value& vars = e["vars"];
    if (obj == "O_button_hala") {
      ++shouts;
      EXPECT_EQ(vars.n("ii"), 2);
      EXPECT_EQ(vars.n("clicked"), 1);
      // After a press the drawn variant is in both fields. It counts from 0 and the sound names
      // from 1, so aaa = 2 goes with snd_hala_3.
      EXPECT_EQ(vars.n("aaa"), vars.n("old"));
      EXPECT_EQ("snd_hala_" + std::to_string(static_cast<int>(vars.n("aaa")) + 1), played);
    } else if (obj == "O_button_yaslam") {
      ++shouts;
      EXPECT_EQ(vars.n("ii"), -1);
      EXPECT_EQ(vars.n("clicked"), 0);
      // Not pressed yet: old starts at 1, so the first draw already has a variant to avoid.
      EXPECT_EQ(vars.n("old"), 1);
      EXPECT_TRUE(vars.has("aaa"));
    } else if (obj.rfind("O_button_", 0) == 0 && obj != "O_button_2" && obj != "O_button_3" &&
               obj != "O_button_4") {
      ++shouts;
      EXPECT_TRUE(vars.has("ii")) << obj;
      EXPECT_TRUE(vars.has("clicked")) << obj;
      EXPECT_FALSE(vars.has("old")) << obj;
      EXPECT_FALSE(vars.has("aaa")) << obj;
    }
  }
  // Hala, yaslam and the four single-sound buttons; without this count a renamed type would skip
  // its checks unnoticed. O_button_2 to O_button_4 share the prefix but are not shouts.
  EXPECT_EQ(shouts, 6);
}

}  // namespace
