// No stuck notes: however the fingers went down, slid, held and lifted, once every one of them
// is up (and any pass has run out) every pad is released and every pad note is fading or has
// stopped. That holds too for the pads a1 to a5 and b1 to b5 that lifting a finger from the
// erase question's panel lets go of while their own fingers still hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "pads/pad.h"
#include "pads/pad_table.h"
#include "robust/note_ledger.h"
#include "robust/random_player.h"
#include "shell/actor.h"

namespace {

using assets::Obj;
using robust::NoteLedger;
using robust::NoteVerdict;
using testing_game::Harness;

constexpr int kSeeds = 60;
constexpr int kActions = 160;
constexpr int kMaxPassFrames = 30000;

std::string join(const std::vector<std::string>& items) {
  std::ostringstream o;
  for (const std::string& s : items) o << "\n  " << s;
  return o.str();
}

void run(Harness& h, NoteLedger& ledger, int frames) {
  for (int i = 0; i < frames; ++i) ledger.frame(h);
}

// A pass still moving owns the pads it replays; let it reach its end dot. A paused one has
// already faded every pad and made them touchable again.
void settle(Harness& h, NoteLedger& ledger) {
  for (int i = 0; i < kMaxPassFrames; ++i) {
    const eng::Instance* stick = h.find(Obj::O_reading_stick);
    if (stick == nullptr || stick->speed() == 0) break;
    ledger.frame(h);
  }
  run(h, ledger, 3);
}

void tap(Harness& h, NoteLedger& ledger, double x, double y) {
  h.down(0, x, y);
  h.up(0);
  ledger.frame(h);
}

struct Finger {
  int tp;
  double x, y;
};
// a2 and b3, which the panel lets go of; a6 and c4, which it does not.
constexpr Finger kHeldUnderQuestion[] = {{1, 90, 440}, {2, 235, 530}, {3, 380, 620}, {5, 90, 800}};

// A take held, three pads held down, and the erase question open over them.
void questionOverHeldPads(Harness& h, NoteLedger& ledger) {
  tap(h, ledger, 60, 109);  // count-in
  run(h, ledger, 120);
  tap(h, ledger, 60, 109);  // the take is held
  for (const Finger& f : kHeldUnderQuestion) h.down(f.tp, f.x, f.y);
  run(h, ledger, 5);
  tap(h, ledger, 60, 109);  // the erase question
}

// Plays one random sequence, after the question setup if asked; returns how many pads the
// panel let go of under a finger.
int playRandomly(std::uint32_t seed, bool question, int actions) {
  Harness h(60, seed);
  // Long samples keep a note that was let go of unfaded sounding till the end of a short
  // sequence.
  if (question)
    for (int p = 0; p < robust::kPadCount; ++p)
      h.audio.lengths[assets::snd(game::padSound(p))] = 900;
  h.run(1);
  h.pressPlay();
  NoteLedger ledger;
  robust::RandomPlayer<Harness> player(h, seed);
  if (question) {
    questionOverHeldPads(h, ledger);
    for (const Finger& f : kHeldUnderQuestion) player.adopt(f.tp, f.x, f.y);
  }
  for (int a = 0; a < actions; ++a) {
    for (int n = player.act(); n > 0; --n) {
      ledger.frame(h);
      player.frameDone();
    }
  }
  player.liftAll();
  ledger.frame(h);
  settle(h, ledger);
  const NoteVerdict v = robust::judgeNotes(h, ledger);
  const std::string where = "seed " + std::to_string(seed);
  EXPECT_TRUE(v.stuck.empty()) << where << join(v.stuck);
  return ledger.letGos();
}

TEST(StuckNotes, RandomPlayLeavesNoPadPressedAndNoNoteUnfaded) {
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) playRandomly(seed, false, kActions);
}

// Short sequences that start with the question open over held pads, so that the panel's
// let-go really happens, and is judged, under many different fingers.
TEST(StuckNotes, RandomPlayAroundTheEraseQuestion) {
  int letGos = 0;
  for (std::uint32_t seed = 1; seed <= 4 * kSeeds; ++seed)
    letGos += playRandomly(1000 + seed, true, kActions / 8);
  ::testing::Test::RecordProperty("let_go_pads", letGos);
  EXPECT_GT(letGos, 0) << "no sequence let a pad go under the panel; the let-go went untested";
}

// The panel's let-go, step by step.
class PanelLetGo : public ::testing::Test {
 protected:
  void SetUp() override {
    h.run(1);
    h.pressPlay();
    questionOverHeldPads(h, ledger);
  }
  Harness h;
  NoteLedger ledger;
};

// The pads the panel lets go of keep sounding while their fingers rest on them, and fade when
// the fingers lift, as the pads it keeps do.
TEST_F(PanelLetGo, ANoteLetGoUnderAFingerFadesWhenTheFingerLifts) {
  h.down(4, 307, 485);  // on the panel, off every pad
  run(h, ledger, 3);
  h.up(4);
  std::vector<testing_game::Value> ev = ledger.frame(h);
  EXPECT_EQ(ledger.letGos(), 2);
  EXPECT_EQ(game::pad(h.engine(), 1).latch.clicked, 0);   // a2 let go
  EXPECT_EQ(game::pad(h.engine(), 8).latch.clicked, 0);   // b3 let go
  EXPECT_EQ(game::pad(h.engine(), 5).latch.clicked, 1);   // a6 kept
  EXPECT_EQ(game::pad(h.engine(), 15).latch.clicked, 1);  // c4 kept
  EXPECT_TRUE(testing_game::only(ev, "gain").empty());
  for (const Finger& f : kHeldUnderQuestion) h.up(f.tp);
  ev = ledger.frame(h);
  std::vector<std::string> fades = testing_game::briefs(testing_game::only(ev, "gain"));
  std::sort(fades.begin(), fades.end());
  EXPECT_EQ(fades, (std::vector<std::string>{"gain snd_a2 0 500", "gain snd_a6 0 500",
                                             "gain snd_b3 0 500", "gain snd_c4 0 500"}));
  run(h, ledger, 3);
  const NoteVerdict v = robust::judgeNotes(h, ledger);
  EXPECT_TRUE(v.stuck.empty()) << join(v.stuck);
}

TEST_F(PanelLetGo, PadsStillHeldStayPressed) {
  // Fingers still on pads: pressed, and their notes at full gain. Not the panel's doing.
  run(h, ledger, 3);
  const NoteVerdict v = robust::judgeNotes(h, ledger);
  EXPECT_EQ(v.stuck, (std::vector<std::string>{
                         "O_click_a2 is still pressed", "snd_a2 sounds at gain 1.000000",
                         "O_click_a6 is still pressed", "snd_a6 sounds at gain 1.000000",
                         "O_click_b3 is still pressed", "snd_b3 sounds at gain 1.000000",
                         "O_click_c4 is still pressed", "snd_c4 sounds at gain 1.000000"}));
}

}  // namespace
