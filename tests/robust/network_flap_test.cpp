// The network coming and going while the banner retry runs. Offline at Play, the banner is
// placed at Play and again every 600 frames for as long as the device is offline at the retry;
// the first retry that finds it online places it and arms one last placement 1200 frames later;
// nothing after that. Only the network at the retry's own frames counts, however it flapped in
// between, and the pads play on throughout.
#include <gtest/gtest.h>

#include <random>

#include "support/harness.h"

namespace {

using testing_game::Harness;
using testing_game::only;

constexpr int kRetry = 600, kLast = 1200;

struct Flapping {
  const char* name;
  int meanRun;    // frames the network typically stays in one state
  double online;  // share of those runs online
};
void PrintTo(const Flapping& f, std::ostream* os) {
  *os << f.name;
}

// The network of every frame from Play on, from a seeded generator.
std::vector<bool> schedule(const Flapping& f, std::uint32_t seed, int frames) {
  std::mt19937 rng(seed);
  std::geometric_distribution<int> run(1.0 / f.meanRun);
  std::bernoulli_distribution on(f.online);
  std::vector<bool> net;
  while (static_cast<int>(net.size()) < frames) net.insert(net.end(), 1 + run(rng), on(rng));
  net.resize(static_cast<std::size_t>(frames));
  net[0] = false;  // offline at Play: the retry starts
  return net;
}

// Frames (after Play) of every banner placement, by the rule.
std::vector<long> expectedPlacements(const std::vector<bool>& net) {
  std::vector<long> at{0};
  long next = kRetry;
  while (next < static_cast<long>(net.size())) {
    at.push_back(next);
    if (net[static_cast<std::size_t>(next)]) {
      if (next + kLast < static_cast<long>(net.size())) at.push_back(next + kLast);
      break;
    }
    next += kRetry;
  }
  return at;
}

class NetworkFlaps : public ::testing::TestWithParam<Flapping> {};

TEST_P(NetworkFlaps, BannerRetryKeepsItsRhythm) {
  constexpr int kFrames = 9000;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    const std::vector<bool> net = schedule(GetParam(), seed, kFrames);
    Harness h;
    h.run(2);
    h.setNetwork(false);
    h.down(0, 302, 314);
    h.run(1);
    h.up(0);
    const long play = static_cast<long>(h.frame());
    std::vector<long> placed;
    int notes = 0;
    for (int f = 0; f < kFrames; ++f) {
      h.setNetwork(net[static_cast<std::size_t>(f)]);
      if (f % 500 == 250) h.down(1, 235, 620);  // a pad now and then
      if (f % 500 == 300) h.up(1);
      for (const auto& e : h.run(1)) {
        if (e.s("ev") == "ad" && e.s("op") == "banner_add")
          placed.push_back(static_cast<long>(e.n("f")) - play);
        if (e.s("ev") == "play" && e.s("snd") == "snd_b4") ++notes;
      }
    }
    EXPECT_EQ(placed, expectedPlacements(net)) << "seed " << seed;
    EXPECT_EQ(notes, kFrames / 500) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Each, NetworkFlaps,
                         ::testing::Values(Flapping{"EveryFrame", 1, 0.5},
                                           Flapping{"EverySecondOrSo", 60, 0.5},
                                           Flapping{"MostlyOffline", 400, 0.15},
                                           Flapping{"MostlyOnline", 400, 0.85},
                                           Flapping{"AroundTheRetry", 600, 0.5}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
