// Random performances — several fingers pressing, holding and sliding over the pads, shouts
// thrown in — recorded and replayed. Every note start, ring, fade and shout of a pass falls
// exactly as many frames into the pass as it fell into the take, once per pass, on every
// pass; a pause shifts what follows it by the length of the pause, and a note held across the
// pause comes back at its next anim dot.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "recorder_fixture.h"

namespace {

using recorder_test::kPlayAt;
using recorder_test::kRecordAt;
using recorder_test::padAt;
using recorder_test::Point;
using testing_game::Value;

constexpr int kTakeFrames = 600;
constexpr int kQuietTail = 25;  // no input in the take's last frames: the end dot stands alone
constexpr int kFingers = 4;
constexpr int kShoutFinger = 6;

// What a pass must repeat, per frame: note starts, fades, rings and shouts, told apart from
// the calls that set the stage (stops, gains to 1, clicks).
using Moments = std::map<long, std::multiset<std::string>>;

bool isPadSound(const std::string& s) {
  return s.size() == 6 && s.rfind("snd_", 0) == 0;
}
bool isShoutSound(const std::string& s) {
  return s.rfind("snd_yaslam", 0) == 0 || s.rfind("snd_hala", 0) == 0 || s == "snd_l7n1" ||
         s == "snd_l7n2" || s == "snd_ta9feq" || s == "snd_za4rodeh";
}

// The moment an event stands for, or "" for an event a pass need not repeat. Playback plays
// at its own priorities and shows row b's press ring in the row's hold red.
std::string moment(const Value& e) {
  const std::string ev = e.s("ev");
  const std::string snd = e.s("snd");
  if (ev == "play" && (isPadSound(snd) || isShoutSound(snd))) return "play " + snd;
  if (ev == "gain" && isPadSound(snd) && e.n("gain") == 0 && e.n("ms") == 500) return "fade " + snd;
  if (ev == "ring") {
    const Value& c = e["rgb"];
    const double g = c[1].num == 21 ? 0 : c[1].num;
    const double b = c[2].num == 21 ? 0 : c[2].num;
    return "ring " + std::to_string(static_cast<int>(e.n("x"))) + "," +
           std::to_string(static_cast<int>(e.n("y"))) + " " +
           std::to_string(static_cast<int>(c[0].num)) + "," + std::to_string(static_cast<int>(g)) +
           "," + std::to_string(static_cast<int>(b));
  }
  return "";
}

Moments moments(const std::vector<Value>& events, long origin, long before) {
  Moments out;
  for (const Value& e : events) {
    const long f = recorder_test::frameOf(e) - origin;
    if (f < 0 || f >= before) continue;
    const std::string m = moment(e);
    if (!m.empty()) out[f].insert(m);
  }
  return out;
}

struct Dot {
  long k;  // frames after the writing stick was made
  std::string kind;
};

class ReplayFidelity : public recorder_test::RecorderTest,
                       public ::testing::WithParamInterface<unsigned> {
 protected:
  // Plays a random take; returns the live moments and the dots, both by k.
  void record(Moments* live, std::vector<Dot>* dots) {
    std::mt19937 rng(GetParam());
    std::uniform_real_distribution<double> u(0, 1);
    const long f0 = countIn();
    int padOf[kFingers] = {-1, -1, -1, -1};
    std::vector<Value> ev;
    for (long k = 0; k < kTakeFrames; ++k) {
      const bool quiet = k >= kTakeFrames - kQuietTail;
      for (int tp = 0; tp < kFingers; ++tp) {
        if (padOf[tp] < 0) {
          if (!quiet && u(rng) < 0.03) {
            padOf[tp] = static_cast<int>(u(rng) * game::kPads);
            const Point p = padAt(padOf[tp]);
            h.down(tp, p.x, p.y);
          }
        } else if (quiet || u(rng) < 0.02) {
          h.up(tp);
          padOf[tp] = -1;
        } else if (u(rng) < 0.02) {  // slide to a neighbouring hole of the same nay
          const int col = game::padColumn(padOf[tp]);
          const int to = col == 0                    ? 1
                         : col == game::kColumns - 1 ? col - 1
                                                     : col + (u(rng) < 0.5 ? -1 : 1);
          padOf[tp] = game::padRow(padOf[tp]) * game::kColumns + to;
          const Point p = padAt(padOf[tp]);
          h.move(tp, p.x, p.y);
        }
      }
      if (!quiet && k % 2 == 0 && u(rng) < 0.02) {
        h.down(kShoutFinger, 55 + 101 * static_cast<int>(u(rng) * 6), 912);
      } else if (k % 2 == 1) {
        h.up(kShoutFinger);
      }
      recorder_test::append(ev, h.run(1));
    }
    h.up(kShoutFinger);
    takeLength_ = kTakeFrames;
    recorder_test::append(ev, tap(kRecordAt));  // the end dot at k = kTakeFrames
    *live = moments(ev, f0, kTakeFrames);
    for (const Value& e : ev) {
      if (e.s("ev") != "create" || e.s("obj").rfind("O_recording_dot_", 0) != 0) continue;
      dots->push_back({static_cast<long>(e.n("x")) - 4, e.s("obj")});
    }
  }

  // Starts a pass; returns its events up to and including its end, and the frame it started.
  std::vector<Value> pass(long* start, long pauseAt = -1, long pauseFor = 0) {
    *start = static_cast<long>(h.frame());
    std::vector<Value> ev;
    h.down(8, kPlayAt.x, kPlayAt.y);
    const long end = *start + takeLength_ + pauseFor + 10;
    while (static_cast<long>(h.frame()) < end) {
      const long j = static_cast<long>(h.frame()) - *start;
      if (j == 1) h.up(8);
      if (pauseAt >= 0 && (j == pauseAt || j == pauseAt + pauseFor))
        h.down(8, kPlayAt.x, kPlayAt.y);
      if (pauseAt >= 0 && (j == pauseAt + 1 || j == pauseAt + pauseFor + 1)) h.up(8);
      recorder_test::append(ev, h.run(1));
    }
    EXPECT_FALSE(game::exists(e(), assets::Obj::O_reading_stick)) << "the pass did not end";
    return ev;
  }

  long takeLength_ = 0;
};

TEST_P(ReplayFidelity, EveryMomentKeepsItsFrameOnEveryPassAndAcrossAPause) {
  Moments live;
  std::vector<Dot> dots;
  record(&live, &dots);
  ASSERT_GT(live.size(), 20u) << "the random take should be busy";

  for (int n = 0; n < 2; ++n) {
    long g = 0;
    const auto ev = pass(&g);
    EXPECT_EQ(moments(ev, g, takeLength_), live) << "pass " << n + 1;
    // the end dot fades every pad note at the take's length
    EXPECT_EQ(moments(ev, g, takeLength_ + 1)[takeLength_].size(), 24u);
  }

  // A pause of 37 frames at a random point.
  std::mt19937 rng(GetParam() * 7 + 1);
  const long P = 60 + static_cast<long>(rng() % (kTakeFrames - 120));
  const long D = 37;
  Moments want;
  for (const auto& [k, m] : live) want[k < P ? k : k + D].insert(m.begin(), m.end());
  // Notes held across the pause: silenced by the resume, back at their first anim dot after it.
  std::map<std::string, long> onAt;  // pad name "A3" -> frame of its last on dot before P
  std::map<std::string, bool> heldAcross;
  for (const Dot& d : dots) {
    const std::string pad = d.kind.substr(16, 2);
    const std::string role = d.kind.substr(18);
    if (d.k < P) {
      if (role == "on") heldAcross[pad] = true;
      if (role == "off") heldAcross[pad] = false;
      continue;
    }
    if (!heldAcross[pad]) continue;
    if (role == "off") heldAcross[pad] = false;
    if (role == "anim") {
      std::string snd = "snd_" + pad;
      snd[4] = static_cast<char>(snd[4] - 'A' + 'a');
      want[d.k + D].insert("play " + snd);
      heldAcross[pad] = false;
    }
  }
  long g = 0;
  const auto ev = pass(&g, P, D);
  Moments got = moments(ev, g, takeLength_ + D);
  ASSERT_EQ(got[P].size(), 24u) << "the pause fades every pad note";
  got.erase(P);
  EXPECT_EQ(got, want) << "pause at " << P;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayFidelity, ::testing::Range(1u, 13u));

}  // namespace
