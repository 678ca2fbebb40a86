#include "choir.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {
namespace {

constexpr double kCurveStep = 0.005;  // seconds between keys of the pitch curve

double pitchAt(const SungLine& l, double t, double vibratoPhase) {
  std::size_t s = 0;
  while (s + 1 < l.steps.size() && l.steps[s + 1].at <= t) ++s;
  double cents = l.steps[s].cents;
  const double tau = t - l.steps[s].at;
  if (s > 0) {
    const double before = l.steps[s - 1].cents;
    cents = before + (cents - before) * dsp::smoothstep(tau / l.glide);
  }
  // Vibrato settles in on each held pitch, not during the glides.
  const double depth = l.vibratoCents * dsp::smoothstep((tau - l.glide) / 0.5);
  return cents + l.detuneCents + depth * std::sin(vibratoPhase);
}

}  // namespace

Samples renderSung(fluid::Synth& synth, const SungLine& l) {
  if (l.steps.empty()) throw std::runtime_error("a sung line without notes");
  double lowest = l.steps.front().cents, highest = lowest;
  for (const SungStep& s : l.steps) {
    lowest = std::min(lowest, s.cents);
    highest = std::max(highest, s.cents);
  }
  // Sung from the key in the middle of the line, so no note is bent further than half its
  // compass and the voices keep their colour.
  const double centre = 100.0 * std::round((lowest + highest) / 200.0);
  dsp::Random r(l.seed);
  double phase = r.uniform(0.0, dsp::kTwoPi);
  const double rate = l.vibratoRate * r.uniform(0.95, 1.05);
  std::vector<std::pair<double, double>> bend;
  const double length = l.seconds + kSungRelease;
  for (double t = 0.0; t <= length + kCurveStep; t += kCurveStep) {
    bend.emplace_back(t, pitchAt(l, t, phase) - centre);
    phase += dsp::kTwoPi * rate * kCurveStep;
  }
  fluid::Note n;
  n.program = l.program;
  n.velocity = l.velocity;
  n.cents = centre;
  n.hold = l.seconds;
  n.tail = kSungRelease;
  n.bend = dsp::Curve(std::move(bend));
  Samples out = synth.render(n);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] *= static_cast<float>(l.loudness.at(static_cast<double>(i) / dsp::kRate));
  }
  dsp::fadeEdges(&out, 0.0, 0.15);
  return out;
}

}  // namespace assetgen
