// The title tune music_mm: a nay melody in Bayati over a drone and a frame drum playing the
// maqsum rhythm, four bars at 96 beats a minute (10 s). Everything is laid into a circular
// buffer and the drone's partials repeat a whole number of times per loop, so it loops
// without a seam.
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "dsp.h"
#include "flute.h"
#include "recipes.h"
#include "room.h"
#include "tuning.h"

namespace assetgen {
namespace {

using dsp::kRate;
using dsp::kTwoPi;

constexpr double kBeat = 0.625;  // 96 beats a minute
constexpr int kBeats = 16;
constexpr double kLoopSeconds = kBeat * kBeats;

// Degrees of Bayati on D4 and lengths in beats; the four bars add up to kBeats.
constexpr std::array<std::pair<int, double>, 21> kMelody{{
    {4, 1.5}, {3, 0.5}, {2, 1.0}, {1, 0.5}, {2, 0.5},             // bar 1
    {3, 2.0}, {2, 0.5}, {1, 0.5}, {0, 1.0},                       // bar 2
    {0, 0.5}, {2, 0.5}, {3, 1.0}, {4, 1.0}, {5, 0.5},  {4, 0.5},  // bar 3
    {3, 1.0}, {2, 0.5}, {1, 0.5}, {0, 1.0}, {-1, 0.5}, {0, 0.5},  // bar 4
}};

void addMelody(Samples* loop, std::uint64_t seed) {
  double at = 0.0;
  for (std::size_t i = 0; i < kMelody.size(); ++i) {
    const auto [degree, beats] = kMelody[i];
    const double seconds = beats * kBeat;
    FluteNote n;
    n.hz = tuning::hzOf(tuning::degreeCents(tuning::kBayati, tuning::kD4, degree));
    n.seconds = seconds + 0.12;  // slurred into the next note
    n.attack = 0.05;
    n.release = 0.14;
    n.scoopCents = -15.0;
    n.vibratoDelay = 0.35;
    n.vibratoCents = seconds > 0.6 ? 14.0 : 5.0;
    n.sag = 0.1;
    n.seed = seed + i;
    dsp::mixWrapped(loop, renderFlute(n), dsp::samplesFor(at), 0.8);
    at += seconds;
  }
}

// A partial that fits a whole number of cycles into the loop.
double loopCycles(double hz) {
  return std::round(hz * kLoopSeconds) / kLoopSeconds;
}

// D and A with their upper partials, swelling twice per loop.
void addDrone(Samples* loop) {
  const std::array<double, 3> roots{tuning::hzOf(tuning::kD4 - 2400),
                                    tuning::hzOf(tuning::kD4 - 1200),
                                    tuning::hzOf(tuning::kD4 - 1200) * 1.5};
  const std::array<double, 3> levels{0.5, 1.0, 0.6};
  constexpr std::array<double, 5> kPartials{1.0, 0.45, 0.25, 0.12, 0.06};
  for (std::size_t i = 0; i < loop->size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double swell = 0.75 + 0.25 * std::sin(kTwoPi * 2.0 * t / kLoopSeconds);
    double v = 0.0;
    for (std::size_t r = 0; r < roots.size(); ++r) {
      for (std::size_t k = 0; k < kPartials.size(); ++k) {
        const double hz = loopCycles(roots[r] * static_cast<double>(k + 1));
        v += levels[r] * kPartials[k] * std::sin(kTwoPi * hz * t);
      }
    }
    (*loop)[i] += static_cast<float>(0.07 * swell * v);
  }
}

// Frame drum: the low "dum" in the middle of the skin, the bright "tek" at the rim.
Samples drumHit(bool dum, dsp::Random* r) {
  Samples s(static_cast<std::size_t>(dsp::samplesFor(dum ? 0.6 : 0.2)));
  dsp::Biquad skin = dum ? dsp::Biquad::lowPass(300.0, 0.7) : dsp::Biquad::bandPass(3000.0, 1.2);
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double noise = skin.process(r->bipolar());
    double v = 0.0;
    if (dum) {
      phase += (62.0 + 40.0 * std::exp(-t / 0.03)) / kRate;
      v = std::sin(kTwoPi * phase) * std::exp(-t / 0.18) + 0.8 * noise * std::exp(-t / 0.01);
    } else {
      phase += 520.0 / kRate;
      v = 0.25 * std::sin(kTwoPi * phase) * std::exp(-t / 0.04) +
          1.4 * noise * std::exp(-t / 0.025);
    }
    s[i] = static_cast<float>(v * std::min(1.0, t / 0.0007));
  }
  return s;
}

// Maqsum in eighths: dum tek . tek dum . tek (ghost).
void addDrum(Samples* loop, std::uint64_t seed) {
  struct Stroke {
    int eighth;
    bool dum;
    double level;
  };
  constexpr std::array<Stroke, 6> kBar{{
      {0, true, 1.0},
      {1, false, 0.7},
      {3, false, 0.6},
      {4, true, 0.9},
      {6, false, 0.7},
      {7, false, 0.25},
  }};
  dsp::Random r(seed);
  for (int bar = 0; bar < kBeats / 4; ++bar) {
    for (const Stroke& s : kBar) {
      const double at = (bar * 8 + s.eighth) * kBeat / 2.0;
      dsp::mixWrapped(loop, drumHit(s.dum, &r), dsp::samplesFor(at), 0.35 * s.level);
    }
  }
}

Samples renderTune() {
  Samples loop(static_cast<std::size_t>(dsp::samplesFor(kLoopSeconds)), 0.0f);
  addDrone(&loop);
  addDrum(&loop, dsp::seedFrom("music_mm drum"));
  addMelody(&loop, dsp::seedFrom("music_mm"));
  addRoomToLoop(&loop, 0.28, 1.4);
  return loop;
}

}  // namespace

SoundGroup musicSounds() {
  return {"music", {{"music_mm", renderTune, -4.0}}};
}

}  // namespace assetgen
