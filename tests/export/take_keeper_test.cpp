// Putting a take back: the game holds it as the end of its recording left it, and from Play on
// a replay of it is the replay of the take it was copied from, event for event and frame for
// frame, through pause, resume, stop and a second pass. It waits for the title's Play, is never
// put in the middle of a recording, and a kept or shared take never replaces one the player
// holds. The shelf hears of every take that ends and of every erase, and of nothing else.
#include "export/take_keeper.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "export/take_file.h"
#include "pads/pad.h"
#include "recorder/recorder_fixture.h"

namespace {

using recorder_test::kPlayAt;
using recorder_test::kRecordAt;
using recorder_test::kStopAt;
using recorder_test::padAt;
using testing_game::Harness;
using testing_game::Value;

constexpr recorder_test::Point kYesAt{390, 424};
constexpr long kRecordPress = 20;
constexpr long kStick = kRecordPress + 115;  // the frame the writing stick is made in

struct ShelfCall {
  std::string what;  // "keep" or "erased kept" / "erased other"
  std::vector<std::uint8_t> file;
};

class FakeShelf final : public take::Shelf {
 public:
  void keep(const std::vector<std::uint8_t>& file) override { calls.push_back({"keep", file}); }
  void erased(bool wasKept) override {
    calls.push_back({wasKept ? "erased kept" : "erased other", {}});
  }
  std::vector<ShelfCall> calls;
};

// A game with a keeper looking after every frame, driven by a script of frame -> input.
struct Game {
  Harness h{headless::ScriptedAds::kNever};
  FakeShelf shelf;
  take::Keeper keeper{&shelf};
  std::vector<Value> events;

  using Script = std::map<long, std::vector<std::function<void(Harness&)>>>;

  void runTo(long frame, const Script& script = {}) {
    while (static_cast<long>(h.frame()) < frame) {
      const auto it = script.find(static_cast<long>(h.frame()));
      if (it != script.end())
        for (const auto& action : it->second) action(h);
      recorder_test::append(events, h.run(1));
      keeper.afterFrame(h.engine());
    }
  }
  take::Keeper::Answer load(const take::Take& t, take::From from, std::string* why = nullptr) {
    return keeper.load(h.engine(), t, from, why);
  }
  bool has(assets::Obj o) { return game::exists(h.engine(), o); }
};

// Touch point tp taps `p` in frame f (down) and f + 1 (up).
void tapAt(Game::Script& s, long f, recorder_test::Point p, int tp = 8) {
  s[f].push_back([=](Harness& h) { h.down(tp, p.x, p.y); });
  s[f + 1].push_back([=](Harness& h) { h.up(tp); });
}

Game::Script titlePlay() {
  Game::Script s;
  tapAt(s, 5, {302, 314}, 9);
  return s;
}

// The title's Play, then a take of its own: two rows, a note held over several anim dots, a
// shout and a note still held when the take ends at frame kStick + 250.
Game::Script recording() {
  Game::Script s = titlePlay();
  tapAt(s, kRecordPress, kRecordAt);
  const auto down = [&](long k, int tp, int pad) {
    s[kStick + k].push_back([=](Harness& h) { h.down(tp, padAt(pad).x, padAt(pad).y); });
  };
  const auto up = [&](long k, int tp) { s[kStick + k].push_back([=](Harness& h) { h.up(tp); }); };
  down(10, 2, 3);  // a4, held 100 frames
  down(30, 3, 20);
  up(50, 3);
  tapAt(s, kStick + 60, {55, 912}, 4);  // a shout
  up(110, 2);
  down(200, 5, 8);  // c3, still held at the end
  tapAt(s, kStick + 250, kRecordAt);
  s[kStick + 300].push_back([](Harness& h) { h.up(5); });
  return s;
}
constexpr long kTakeEnd = kStick + 250;

// The transport from Play at `play`: a pause and a resume mid-take, the end of the pass, a
// second pass stopped early, and the erase question opened and closed again.
Game::Script transport(long play) {
  Game::Script s;
  tapAt(s, play, kPlayAt);
  tapAt(s, play + 40, kPlayAt);  // pause
  tapAt(s, play + 70, kPlayAt);  // resume
  tapAt(s, play + 400, kPlayAt);
  tapAt(s, play + 500, kStopAt);
  tapAt(s, play + 520, kRecordAt);  // the erase question
  tapAt(s, play + 530, kRecordAt);  // and closed
  return s;
}

// The recorder's part of a dump: its instances with their fields, and the dots. Which touch
// point last pressed a control (`ii`, `clicked`) is the fingers' story, not the take's.
std::multiset<std::string> recorderState(const std::vector<Value>& dump) {
  static const std::set<std::string> parts = {
      "O_record",   "O_play_record",   "O_stop_record",   "O_timer_sec",      "O_timer_min",
      "O_two_dots", "O_reading_stick", "O_writing_stick", "O_are_you_sure_Q", "O_1234"};
  std::multiset<std::string> state;
  for (const Value& e : dump) {
    if (e.s("ev") != "inst") continue;
    const std::string obj = e.s("obj");
    if (parts.count(obj) == 0 && obj.rfind("O_recording_dot_", 0) != 0 && obj != "O_end_record_dot")
      continue;
    std::string vars;
    for (const auto& [k, v] : e["vars"].obj)
      if (k != "ii" && k != "clicked") vars += " " + k + "=" + std::to_string(v.num);
    state.insert(obj + " " + std::to_string(e.n("x")) + "," + std::to_string(e.n("y")) + " " +
                 e.s("sprite") + ":" + std::to_string(e.n("frame")) + " " +
                 (e["visible"].b ? "shown" : "hidden") + vars);
  }
  return state;
}

TEST(TakeKeeper, ATakePutBackIsHeldAsItsRecordingEndedIt) {
  Game recorded;
  recorded.runTo(kTakeEnd + 5, recording());
  const std::optional<take::Take> t = take::copyTake(recorded.h.engine());
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->endFrame, 250);
  EXPECT_EQ(t->clockSecs, 4);  // 250 frames: four whole seconds
  EXPECT_EQ(t->clockMins, 0);
  ASSERT_GE(t->dots.size(), 8u);

  Game loaded;
  EXPECT_EQ(loaded.load(*t, take::From::Opened), take::Keeper::Answer::AfterTitle);
  loaded.runTo(kTakeEnd + 5, titlePlay());
  EXPECT_EQ(recorderState(loaded.h.dump()), recorderState(recorded.h.dump()));
  EXPECT_EQ(take::copyTake(loaded.h.engine()), t);
}

TEST(TakeKeeper, AReplayOfAPutBackTakeIsTheReplayOfTheTakeItCameFrom) {
  constexpr long kPlay = kTakeEnd + 400;
  constexpr long kEnd = kPlay + 700;
  Game recorded;
  recorded.runTo(kPlay, recording());
  const std::optional<take::Take> t = take::copyTake(recorded.h.engine());
  ASSERT_TRUE(t.has_value());
  // Through the file, as a take from outside comes.
  std::vector<std::uint8_t> file;
  ASSERT_TRUE(take::encodeTake(*t, &file, nullptr));
  take::Take fromFile;
  ASSERT_TRUE(take::decodeTake(file.data(), file.size(), "t", &fromFile, nullptr));
  Game loaded;
  loaded.load(fromFile, take::From::Opened);
  loaded.runTo(kPlay, titlePlay());

  // Mid-pass (the clock counting down) and at the end, the recorder is in the same state.
  recorded.events.clear();
  loaded.events.clear();
  for (const long until : {kPlay + 200, kEnd}) {
    recorded.runTo(until, transport(kPlay));
    loaded.runTo(until, transport(kPlay));
    EXPECT_EQ(recorderState(loaded.h.dump()), recorderState(recorded.h.dump())) << until;
  }

  const std::vector<std::string> want = testing_game::briefs(recorded.events);
  const std::vector<std::string> got = testing_game::briefs(loaded.events);
  EXPECT_EQ(got, want);
  std::vector<long> frames[2];
  for (const Value& e : recorded.events) frames[0].push_back(recorder_test::frameOf(e));
  for (const Value& e : loaded.events) frames[1].push_back(recorder_test::frameOf(e));
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_GT(testing_game::only(recorded.events, "play").size(), 10u) << "the replay played";
}

TEST(TakeKeeper, ATakeWaitsForTheTitleAndIsNeverPutIntoARecording) {
  take::Take t;
  t.dots = {{0, 10}, {1, 40}};
  t.endFrame = 80;
  t.clockSecs = 1;
  Game g;
  EXPECT_EQ(g.load(t, take::From::Kept), take::Keeper::Answer::AfterTitle);
  int titleFrames = 0, playingFrames = 0;
  for (long f = 1; f <= 10; ++f) {
    g.runTo(f, titlePlay());
    if (g.has(assets::Obj::O_play)) {
      ++titleFrames;
      EXPECT_FALSE(g.has(assets::Obj::O_play_record)) << "a transport on the title, frame " << f;
      EXPECT_FALSE(g.has(assets::Obj::O_end_record_dot)) << f;
      EXPECT_TRUE(g.keeper.waiting()) << f;
    } else {
      ++playingFrames;
      EXPECT_TRUE(g.has(assets::Obj::O_end_record_dot)) << "not there after the title, frame " << f;
      EXPECT_TRUE(g.has(assets::Obj::O_play_record)) << f;
      EXPECT_FALSE(g.keeper.waiting()) << f;
    }
  }
  EXPECT_GT(titleFrames, 3);
  EXPECT_GT(playingFrames, 3);

  // A count-in, then the recording: both refuse a take, and the recording goes on.
  Game::Script s;
  tapAt(s, 10, kRecordAt);
  g.runTo(12, s);
  ASSERT_TRUE(g.has(assets::Obj::O_are_you_sure_Y));  // a take is held: the question first
  tapAt(s, 12, kYesAt);
  g.runTo(20, s);
  ASSERT_TRUE(g.has(assets::Obj::O_1234));
  std::string why;
  EXPECT_EQ(g.load(t, take::From::Opened, &why), take::Keeper::Answer::Refused);
  EXPECT_EQ(why, "a recording is under way: end it first");
  g.runTo(140);
  ASSERT_TRUE(g.has(assets::Obj::O_writing_stick));
  EXPECT_EQ(g.load(t, take::From::Opened, &why), take::Keeper::Answer::Refused);
  EXPECT_TRUE(g.has(assets::Obj::O_writing_stick));
  tapAt(s, 150, kRecordAt);
  g.runTo(160, s);
  const std::optional<take::Take> own = take::copyTake(g.h.engine());
  ASSERT_TRUE(own.has_value());

  // A kept or shared take never replaces the player's own; an opened one does, mid-pass too.
  EXPECT_EQ(g.load(t, take::From::Kept, &why), take::Keeper::Answer::Refused);
  EXPECT_EQ(why, "a take is held already");
  EXPECT_EQ(g.load(t, take::From::Shared, &why), take::Keeper::Answer::Refused);
  EXPECT_EQ(take::copyTake(g.h.engine()), own);
  tapAt(s, 170, kPlayAt);
  g.runTo(175, s);
  ASSERT_TRUE(g.has(assets::Obj::O_reading_stick));
  g.events.clear();
  EXPECT_EQ(g.load(t, take::From::Opened), take::Keeper::Answer::Placed);
  g.runTo(176);
  EXPECT_EQ(take::copyTake(g.h.engine()), t);
  EXPECT_FALSE(g.has(assets::Obj::O_reading_stick));
  EXPECT_FALSE(g.has(assets::Obj::O_stop_record));
  EXPECT_EQ(testing_game::only(g.events, "gain").size(), 24u) << "the pass's notes fade";
  for (int p = 0; p < game::kPads; ++p) {
    EXPECT_EQ(game::firstAs<game::Pad>(g.h.engine(), game::padType(p))->clickable, 1) << p;
  }
  // And it plays from the start of the strip.
  tapAt(s, 180, kPlayAt);
  g.runTo(200, s);
  EXPECT_EQ(testing_game::only(g.events, "play", "snd_a1").size(), 1u);
}

TEST(TakeKeeper, AWaitingTakeGivesWayToALaterOneButAKeptOneNeverDisplacesAnother) {
  take::Take kept, shared, later;
  kept.endFrame = 10;
  shared.endFrame = 20;
  later.endFrame = 30;
  Game g;
  g.load(shared, take::From::Shared);
  g.load(kept, take::From::Kept);  // arrives after the link's: the link's stays
  g.runTo(10, titlePlay());
  EXPECT_EQ(take::copyTake(g.h.engine()), shared);

  Game h;
  h.load(kept, take::From::Kept);
  h.load(later, take::From::Opened);
  h.runTo(10, titlePlay());
  EXPECT_EQ(take::copyTake(h.h.engine()), later);
}

TEST(TakeKeeper, TheShelfHearsOfEveryTakeThatEndsAndOfEveryErase) {
  Game g;
  g.runTo(kTakeEnd + 5, recording());
  ASSERT_EQ(g.shelf.calls.size(), 1u);
  EXPECT_EQ(g.shelf.calls[0].what, "keep");
  take::Take kept;
  const std::vector<std::uint8_t>& file = g.shelf.calls[0].file;
  ASSERT_TRUE(take::decodeTake(file.data(), file.size(), "kept", &kept, nullptr));
  EXPECT_EQ(take::copyTake(g.h.engine()), kept);

  // Yes to the erase question: the kept take goes. The count-in cancelled: nothing more.
  Game::Script s;
  long f = kTakeEnd + 10;
  tapAt(s, f, kRecordAt);
  tapAt(s, f + 5, kYesAt);
  tapAt(s, f + 20, kRecordAt);  // cancels the count-in
  tapAt(s, f + 30, kRecordAt);  // a count-in on an empty strip erases nothing
  tapAt(s, f + 40, kRecordAt);
  g.runTo(f + 50, s);
  ASSERT_EQ(g.shelf.calls.size(), 2u);
  EXPECT_EQ(g.shelf.calls[1].what, "erased kept");

  // A take opened from outside and erased: the kept one (none now) is not the shelf's to drop.
  g.load(kept, take::From::Opened);
  f = g.h.frame() + 2;
  tapAt(s, f, kRecordAt);
  tapAt(s, f + 5, kYesAt);
  g.runTo(f + 10, s);
  ASSERT_EQ(g.shelf.calls.size(), 3u);
  EXPECT_EQ(g.shelf.calls[2].what, "erased other");

  // A take put back from the shelf is the kept one again.
  Game again;
  again.load(kept, take::From::Kept);
  again.runTo(10, titlePlay());
  tapAt(s, 12, kRecordAt);
  tapAt(s, 17, kYesAt);
  again.runTo(20, s);
  ASSERT_EQ(again.shelf.calls.size(), 1u);
  EXPECT_EQ(again.shelf.calls[0].what, "erased kept");

  // The back key's restart loses the held take from the scene, not from the shelf.
  Game restarted;
  restarted.runTo(kTakeEnd + 5, recording());
  Game::Script back;
  back[kTakeEnd + 10].push_back([](Harness& h) { h.key(eng::Key::Back); });
  back[kTakeEnd + 20].push_back([](Harness& h) { h.key(eng::Key::Back); });
  restarted.runTo(kTakeEnd + 40, back);
  EXPECT_TRUE(restarted.has(assets::Obj::O_play)) << "back on the title";
  ASSERT_EQ(restarted.shelf.calls.size(), 1u);
  EXPECT_EQ(restarted.shelf.calls[0].what, "keep");
}

}  // namespace
