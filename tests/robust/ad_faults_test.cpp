// An ad network that never fills, answers nonsense or measures its banner as nothing: no
// interstitial is ever shown on a status that is not exactly "Ready", the pacing holds even
// against a network that claims to be ready forever, and the game goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "fuzz/fickle_ads.h"
#include "fuzz/game_rig.h"
#include "robust/rig_session.h"
#include "shell/actor.h"
#include "support/json.h"

namespace {

namespace fs = std::filesystem;
using fuzzing::GameRig;

void expectTheGameWentOn(const robust::SessionSeen& seen) {
  EXPECT_TRUE(seen.playing);
  EXPECT_TRUE(seen.tookNote);
  EXPECT_TRUE(seen.heldTake);
  EXPECT_TRUE(seen.passEnded);
  EXPECT_TRUE(seen.loopPlayed);
}

TEST(AdFaults, NeverFillingRunnerPlaysOnAndKeepsAsking) {
  const fs::path dir = fs::temp_directory_path() / ("nay-adfill-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "s.txt") << "5 down 0 302 314\n7 up 0\n"      // Play
                               << "20 down 1 60 109\n21 up 1\n"     // count-in
                               << "140 down 2 90 440\n180 up 2\n"   // a2 in the take
                               << "190 down 1 60 109\n191 up 1\n"   // the take ends
                               << "200 down 1 215 109\n201 up 1\n"  // playback
                               << "300 down 3 55 912\n301 up 3\n";  // a shout
  const std::string cmd = std::string(NAY_BINARY) + " --headless --ad-fill never --frames 600" +
                          " --script " + (dir / "s.txt").string() + " --trace " +
                          (dir / "t.jsonl").string();
  const int raw = std::system(cmd.c_str());
  ASSERT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
  std::stringstream text;
  text << std::ifstream(dir / "t.jsonl").rdbuf();
  fs::remove_all(dir);
  int shows = 0, loads = 0, notes = 0, passes = 0, passEnds = 0, shouts = 0;
  for (const testing_json::Value& e : testing_json::parseLines(text.str())) {
    const std::string ev = e.s("ev");
    if (ev == "ad" && e.s("op") == "show") ++shows;
    if (ev == "ad" && e.s("op") == "load") ++loads;
    if (ev == "play" && e.s("snd") == "snd_a2") ++notes;
    if (ev == "play" && e.s("snd").rfind("snd_yaslam", 0) == 0) ++shouts;
    if (ev == "create" && e.s("obj") == "O_reading_stick") ++passes;
    if (ev == "destroy" && e.s("obj") == "O_reading_stick") ++passEnds;
  }
  EXPECT_EQ(shows, 0);
  EXPECT_GE(loads, 7);  // game start, then every poller tick: nothing is ever ready
  EXPECT_EQ(notes, 2);  // played live, then replayed
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(passEnds, 1);
  EXPECT_GE(shouts, 1);
}

class OddStatus : public ::testing::TestWithParam<const char*> {};

TEST_P(OddStatus, ShowsNothingAndTheGameGoesOn) {
  GameRig rig(3);
  rig.ads.setFill(0);  // a real interstitial is always there, but the status says otherwise
  rig.ads.setStatus(std::string(GetParam()));
  expectTheGameWentOn(robust::playSession(rig));
  EXPECT_GT(rig.ads.statusQueries(), 5);
  EXPECT_EQ(rig.ads.shows(), 0);
  EXPECT_EQ(rig.globals().adlimit, 0);
}

INSTANTIATE_TEST_SUITE_P(Each, OddStatus, ::testing::ValuesIn(fuzzing::kOddStatuses));

struct BannerSize {
  const char* name;
  double width, height;
};
void PrintTo(const BannerSize& b, std::ostream* os) {
  *os << b.name;
}

class OddBanner : public ::testing::TestWithParam<BannerSize> {};

// Placed where its size puts it (centred at the bottom), retried while offline, and nothing
// else minds.
TEST_P(OddBanner, IsPlacedByItsSizeAndTheGameGoesOn) {
  const BannerSize b = GetParam();
  eng::Trace trace = eng::Trace::memory();
  GameRig rig(4, &trace);
  rig.ads.setBannerSize(b.width, b.height);
  rig.platform.setNetwork(false);
  expectTheGameWentOn(robust::playSession(rig));
  robust::idleFor(rig, 600);
  std::vector<testing_json::Value> moves;
  for (const testing_json::Value& e : testing_json::parseLines(trace.take()))
    if (e.s("ev") == "ad" && e.s("op") == "banner_move") moves.push_back(e);
  ASSERT_EQ(moves.size(), 2u);  // at Play, and the first retry 600 frames later
  // The trace writes what is not a number as null.
  const auto expectAt = [](const testing_json::Value& v, double want) {
    if (std::isfinite(want)) {
      EXPECT_DOUBLE_EQ(v.num, want);
    } else {
      EXPECT_EQ(v.kind, testing_json::Value::Kind::Null);
    }
  };
  for (const testing_json::Value& m : moves) {
    expectAt(m["x"], 614 / 2.0 - b.width / 2);
    expectAt(m["y"], 1000 - b.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, OddBanner,
                         ::testing::Values(BannerSize{"None", 0, 0},
                                           BannerSize{"Negative", -320, -50},
                                           BannerSize{"Huge", 1e12, 1e12},
                                           BannerSize{"NotANumber", std::nan(""), std::nan("")}),
                         [](const auto& p) { return std::string(p.param.name); });

// A network that says "Ready" forever, even right after a show: the gate still shows at most
// one interstitial in 30 seconds, however often gated buttons are pressed.
TEST(AdFaults, ForeverReadyIsStillPacedByThirtySeconds) {
  GameRig rig(5);
  rig.ads.setStatus(std::string("Ready"));
  robust::idleFor(rig, 2);
  robust::tapAt(rig, 302, 314);
  std::vector<std::int64_t> shows;
  int seen = rig.ads.shows();
  for (int press = 0; press < 90; ++press) {  // a shout every two seconds for three minutes
    robust::tapAt(rig, 156, 912);
    if (rig.ads.shows() != seen) shows.push_back(rig.frameNumber());
    seen = rig.ads.shows();
    robust::idleFor(rig, 119);
  }
  ASSERT_GE(shows.size(), 3u);
  for (std::size_t i = 1; i < shows.size(); ++i)
    EXPECT_GT(shows[i] - shows[i - 1], 30 * 60) << shows[i - 1] << " " << shows[i];
}

}  // namespace
