/*
 * Each sample feeds four feedback combs side by side, and their average then runs through two
 * all-passes in series, which thicken the echoes. Delay lines and damping state carry over between
 * calls, so samples must go in one by one and in order, and each sound gets a fresh Room.
 */
#include "room.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace assetgen {
namespace {

constexpr std::array<double, 4> kCombMs{29.7, 33.3, 37.3, 39.9};
constexpr std::array<double, 2> kAllPassMs{5.0, 1.7};
constexpr double kAllPassGain = 0.6;

std::vector<double> delayLine(double ms, double size) {
  const auto n = static_cast<std::size_t>(std::max(1L, dsp::samplesFor(ms * size / 1000.0)));
  return std::vector<double>(n, 0.0);
}

}  // namespace

Room::Room(double size, double feedback, double damping) : feedback_(feedback), damping_(damping) {
  for (std::size_t i = 0; i < combs_.size(); ++i) combs_[i].buffer = delayLine(kCombMs[i], size);
  for (std::size_t i = 0; i < allPasses_.size(); ++i) {
    allPasses_[i].buffer = delayLine(kAllPassMs[i], 1.0);
  }
}

double Room::process(double x) {
  double sum = 0.0;
  for (std::size_t i = 0; i < combs_.size(); ++i) {
    const double out = combs_[i].read();
    // A one-pole low-pass inside the feedback: with damping 0.35 the new value is 0.65 of the
    // comb's output plus 0.35 of the previous value, so highs die away sooner than lows.
    damped_[i] = out + damping_ * (damped_[i] - out);
    combs_[i].write(x + feedback_ * damped_[i]);
    sum += out;
  }
  double y = 0.25 * sum;
  for (Line& ap : allPasses_) {
    const double delayed = ap.read();
    const double v = y + kAllPassGain * delayed;
    ap.write(v);
    y = delayed - kAllPassGain * v;
  }
  return y;
}

Samples withRoom(const Samples& dry, double wet, double size, double tailSeconds) {
  Samples out(dry);
  out.resize(dry.size() + static_cast<std::size_t>(dsp::samplesFor(tailSeconds)), 0.0f);
  Room room(size);
  for (float& s : out) s += static_cast<float>(wet * room.process(s));
  dsp::fadeEdges(&out, 0.0, std::min(tailSeconds, 0.25));
  return out;
}

void addRoomToLoop(Samples* loop, double wet, double size) {
  Room room(size);
  // The output is dropped, as this pass only fills the delay lines.
  for (const float s : *loop) room.process(s);
  for (float& s : *loop) s += static_cast<float>(wet * room.process(s));
}

}  // namespace assetgen
