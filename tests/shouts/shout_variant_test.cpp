// The drawn exclamations: three fresh draws at most against the previous variant, all from the
// app's one seeded generator, so a seeded run repeats exactly.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/random.h"
#include "shouts/shout_button.h"
#include "shouts/variant_draw.h"
#include "support/harness.h"

namespace {

using testing_game::Harness;
using testing_game::only;
using testing_game::Value;

// Tests how a press picks its variant by redoing the draws outside the game. replayPress() makes
// the draws on a second generator with the same seed, and the results, and in one test the
// generator states, must agree. This works as long as both sides use up the same draws in the same
// order, so nothing else in the harness may draw before or between the presses. Later tests
// compare whole runs by seed, check the state after a restart and, where NAY_BINARY is defined,
// run the program itself on a script.
constexpr double kShoutY = 912;
constexpr double kYaslamX = 55, kHalaX = 156;

// Reseeds before the draw, as the game's own draw has to; leaving that out here would put the two
// generators out of step.
int freshDraw(eng::Random& r) {
  r.reseed();
  return r.below(4);
}

// Replays one press on a generator of our own: the draws it makes and the variant it keeps.
struct Replayed {
  std::vector<int> draws;
  int kept;
};

// Stops at the first draw that differs from old, after three at most. With old = 1, draws 1, 1, 3
// keep 3; a first draw of 2 is kept at once; 1, 1, 1 keeps 1.
Replayed replayPress(eng::Random& r, int old) {
  Replayed p;
  p.draws.push_back(freshDraw(r));
  if (p.draws.back() == old) p.draws.push_back(freshDraw(r));
  if (p.draws.back() == old) p.draws.push_back(freshDraw(r));
  p.kept = p.draws.back();
  return p;
}

// The names count from 1 and the variants from 0: snd_hala_3 gives 2.
int variantOf(const std::string& sound) {
  // snd_yaslam_N / snd_hala_N
  return sound.back() - '1';
}

// Presses the button at x and returns the variant the press played.
int pressOnce(Harness& h, double x) {
  h.down(0, x, kShoutY);
  const auto plays = only(h.run(1), "play");
  h.up(0);
  h.run(1);
  if (plays.size() != 1) {
    ADD_FAILURE() << "expected one sound, got " << plays.size();
    return -1;
  }
  return variantOf(plays[0].s("snd"));
}

TEST(VariantDraw, KeepsTheFirstDrawAwayFromOldAndLeavesTheGeneratorAsThoseDrawsDid) {
  int repeats = 0, trials = 0;
  std::array<int, 4> seen{};
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    for (int old = 0; old < 4; ++old) {
      eng::Random game(seed), hand(seed);
      const int got = game::drawVariant(game, old);
      const Replayed want = replayPress(hand, old);
      ASSERT_EQ(got, want.kept) << "seed " << seed << " old " << old;
      // Equal next values show that both took the same number of draws, which equal results alone
      // would not.
      ASSERT_EQ(game.next(), hand.next()) << "draws used, seed " << seed << " old " << old;
      ++trials;
      repeats += got == old;
      seen[static_cast<size_t>(got)] += 1;
    }
  }
  // Three draws in a row on the old index: 1 in 64, about 125 of 8000.
  EXPECT_GT(repeats, 60);
  EXPECT_LT(repeats, 250);
  // An even share is 8000 / 4 = 2000; the floor is 1333.
  for (const int n : seen) EXPECT_GT(n, trials / 6);
}

TEST(VariantDraw, FirstYaslamPressAvoidsTheSecondVariantUnlessThreeDrawsGiveIt) {
  int retried = 0;
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    Harness h(headless::ScriptedAds::kNever, seed);
    h.run(1);
    eng::Random hand(seed);
    const Replayed want = replayPress(hand, 1);
    const int played = pressOnce(h, kYaslamX);
    EXPECT_EQ(played, want.kept) << "seed " << seed;
    if (played == 1) {
      EXPECT_EQ(want.draws, (std::vector<int>{1, 1, 1})) << "seed " << seed;
    }
    // Counts seeds that needed a redraw, so the test cannot pass without the retry having run.
    retried += want.draws.size() > 1;
  }
  EXPECT_GT(retried, 0) << "no seed made the first draw hit index 1";
}

TEST(VariantDraw, HalaRepeatsOnlyWhenAllThreeDrawsGiveThePreviousVariant) {
  constexpr std::uint64_t kSeed = 7;
  Harness h(headless::ScriptedAds::kNever, kSeed);
  h.run(1);
  eng::Random hand(kSeed);
  int old = 1, repeats = 0;
  std::array<int, 4> seen{};
  for (int press = 0; press < 400; ++press) {
    const Replayed want = replayPress(hand, old);
    const int played = pressOnce(h, kHalaX);
    // Stops at the first mismatch: with one generator running through 400 presses, later ones
    // would be out of step as well.
    ASSERT_EQ(played, want.kept) << "press " << press;
    if (played == old) {
      ++repeats;
      EXPECT_EQ(want.draws, (std::vector<int>{old, old, old})) << "press " << press;
    }
    seen[static_cast<size_t>(played)] += 1;
    old = played;
  }
  // One press in 64 should repeat, about 6 of 400; 25 leaves room for chance.
  EXPECT_LT(repeats, 25);
  for (const int n : seen) EXPECT_GT(n, 60);
  const auto* hala = game::firstAs<game::ShoutButton>(h.engine(), assets::Obj::O_button_hala);
  EXPECT_EQ(hala->old, old);
  EXPECT_EQ(hala->aaa, old);
}

std::vector<int> pressSequence(std::uint64_t seed) {
  Harness h(headless::ScriptedAds::kNever, seed);
  h.run(1);
  std::vector<int> out;
  for (int press = 0; press < 30; ++press)
    out.push_back(pressOnce(h, press % 2 ? kHalaX : kYaslamX));
  return out;
}

TEST(VariantDraw, SameSeedSameVariantsOtherSeedOthers) {
  EXPECT_EQ(pressSequence(42), pressSequence(42));
  EXPECT_NE(pressSequence(42), pressSequence(43));
}

TEST(VariantDraw, RestartMakesTheButtonsAfreshWithOldAtOne) {
  Harness h(headless::ScriptedAds::kNever, 3);
  h.run(1);
  h.pressPlay();
  int played = 1;
  // Presses until old has left 1; otherwise the last check would hold even if the restart changed
  // nothing.
  for (int i = 0; i < 20 && played == 1; ++i) played = pressOnce(h, kHalaX);
  ASSERT_NE(played, 1);
  h.key(eng::Key::Back);
  h.run(5);
  // The second press comes five frames after the first, while the notice still shows, and so
  // restarts the scene.
  h.key(eng::Key::Back);
  h.run(3);
  ASSERT_TRUE(game::exists(h.engine(), assets::Obj::O_play)) << "back at the title screen";
  EXPECT_EQ(game::firstAs<game::ShoutButton>(h.engine(), assets::Obj::O_button_hala)->old, 1);
}

#ifdef NAY_BINARY
// The variants the runner's trace shows for a script of presses, under `seed`.
std::vector<std::string> runnerVariants(int seed) {
  const std::string dir = ::testing::TempDir();
  const std::string script = dir + "shout_presses.txt";
  const std::string trace = dir + "shout_trace_" + std::to_string(seed) + ".jsonl";
  {
    // This block closes the stream, so the script is complete on disk before the runner starts.
    // Presses fall in frames 10, 14 and so on up to 54, each lifted one frame later to reopen the
    // latch.
    std::ofstream s(script);
    for (int i = 0; i < 12; ++i) {
      const int f = 10 + 4 * i;
      s << f << " down 0 " << (i % 2 ? kHalaX : kYaslamX) << " " << kShoutY << "\n"
        << f + 1 << " up 0\n";
    }
  }
  const std::string cmd = std::string(NAY_BINARY) + " --headless --script " + script + " --trace " +
                          trace + " --seed " + std::to_string(seed) + " --assets " + NAY_ASSET_DIR +
                          " --ad-fill never";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> out;
  for (const Value& e : testing_json::parseLines(text.str())) {
    const std::string snd = e.s("snd");
    if (e.s("ev") == "play" && (snd.rfind("snd_yaslam_", 0) == 0 || snd.rfind("snd_hala_", 0) == 0))
      out.push_back(snd);
  }
  EXPECT_EQ(out.size(), 12u);
  return out;
}

TEST(VariantDraw, RunnerWithTheSameSeedPlaysTheSameVariants) {
  const auto a = runnerVariants(5);
  EXPECT_EQ(a, runnerVariants(5));
  EXPECT_NE(a, runnerVariants(6));
}
#endif

}  // namespace
