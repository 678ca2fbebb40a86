// The fourteen sung backing loops snd_ahat_1..14: the sound font's choirs singing "aah" and
// "ooh" sighs that fall along a maqam, gliding from note to note, over a soft hummed tonic.
// Every line is laid into a circular buffer, so what rings past the end continues at the start
// and the loop has no seam.
#include <array>
#include <string>
#include <vector>

#include "choir.h"
#include "dsp.h"
#include "fluid.h"
#include "recipes.h"
#include "room.h"
#include "tuning.h"

namespace assetgen {
namespace {

using namespace tuning;

constexpr int kAahs = fluid::kChoirAahs;
constexpr int kOohs = fluid::kVoiceOohs;
constexpr int kNone = -1;

struct LoopPlan {
  double seconds;
  const Maqam* maqam;
  double tonic;  // cents from A4: men sing around D3, women an octave up
  int lead;      // the section that sings the sighs
  int doubling;  // the section that sings them with it, a little late and off; kNone
  int sighs;
  bool hum;  // a soft hummed tonic under the sighs
};

constexpr double kD3 = kD4 - 1200, kC3 = kC4 - 1200, kEHalfFlat4 = kEHalfFlat3 + 1200;

constexpr std::array<LoopPlan, 14> kLoops{{
    {8.0, &kBayati, kD3, kAahs, kOohs, 3, true},
    {6.4, &kRast, kC3, kOohs, kAahs, 2, false},
    {7.2, &kBayati, kD4, kAahs, kOohs, 3, false},
    {9.6, &kHijaz, kD3, kAahs, kNone, 4, true},
    {6.0, &kSaba, kD4, kOohs, kAahs, 2, false},
    {8.4, &kRast, kC4, kAahs, kOohs, 3, true},
    {10.0, &kSikah, kEHalfFlat3, kAahs, kNone, 4, true},
    {6.8, &kHijaz, kD4, kOohs, kNone, 3, false},
    {7.6, &kBayati, kD3, kOohs, kNone, 3, true},
    {8.8, &kSaba, kD3, kAahs, kOohs, 3, false},
    {11.2, &kRast, kC3, kAahs, kOohs, 4, true},
    {6.6, &kSikah, kEHalfFlat4, kAahs, kNone, 2, false},
    {7.8, &kHijaz, kD3, kAahs, kOohs, 3, true},
    {12.0, &kBayati, kD4, kAahs, kOohs, 5, true},
}};

// One sigh: a fall along the maqam from a high degree, sometimes from the note above it.
std::vector<SungStep> sighSteps(const LoopPlan& plan, double seconds, dsp::Random* r) {
  const int from = static_cast<int>(r->uniform(3.0, 7.99));
  const int to = std::max(0, from - static_cast<int>(r->uniform(2.0, 4.99)));
  const bool grace = r->uniform() < 0.4;
  std::vector<int> degrees;
  if (grace) degrees.push_back(from + 1);
  for (int d = from; d >= to; --d) degrees.push_back(d);
  // The first held note and the last take the most time; the notes between pass on the way.
  std::vector<double> weights(degrees.size(), 1.0);
  weights[grace ? 1 : 0] = 2.5;
  weights.back() = 3.0;
  if (grace) weights[0] = 0.5;
  double total = 0.0;
  for (const double w : weights) total += w;
  std::vector<SungStep> steps;
  double at = 0.0;
  for (std::size_t i = 0; i < degrees.size(); ++i) {
    steps.push_back({at, degreeCents(*plan.maqam, plan.tonic, degrees[i])});
    at += seconds * weights[i] / total;
  }
  return steps;
}

// A sigh's breath: a breathy swell into the first note, then slowly less as it falls.
dsp::Curve sighLoudness(double seconds) {
  return dsp::Curve{{0.0, 0.0},
                    {0.35, 1.0},
                    {0.4 * seconds, 0.92},
                    {seconds, 0.45},
                    {seconds + 0.8 * kSungRelease, 0.0}};
}

void addSighs(Samples* loop, const LoopPlan& plan, fluid::Synth& synth, dsp::Random* r) {
  const double spacing = plan.seconds / plan.sighs;
  for (int i = 0; i < plan.sighs; ++i) {
    const double start = i * spacing + r->uniform(0.0, 0.12 * spacing);
    SungLine line;
    line.seconds = spacing * r->uniform(0.95, 1.15);
    line.steps = sighSteps(plan, line.seconds, r);
    line.program = plan.lead;
    line.glide = r->uniform(0.18, 0.28);
    line.vibratoRate = 5.0;
    line.vibratoCents = 18.0;
    line.loudness = sighLoudness(line.seconds);
    line.seed = r->nextBits();
    dsp::mixWrapped(loop, renderSung(synth, line), dsp::samplesFor(start), 1.0);
    if (plan.doubling == kNone) continue;
    // The second section: a moment late, a few cents off, a little softer.
    line.program = plan.doubling;
    line.detuneCents = 7.0;
    line.vibratoCents = 14.0;
    line.velocity = 80;
    line.seed = r->nextBits();
    dsp::mixWrapped(loop, renderSung(synth, line), dsp::samplesFor(start + 0.05), 0.7);
  }
}

// The hum: two long "ooh"s on the tonic an octave down, each fading in as the other fades out,
// laid round the loop so the hum never breaks.
void addHum(Samples* loop, const LoopPlan& plan, fluid::Synth& synth, std::uint64_t seed) {
  const double half = plan.seconds / 2.0, fade = 1.2;
  for (int k = 0; k < 2; ++k) {
    SungLine hum;
    hum.program = kOohs;
    hum.steps = {{0.0, plan.tonic - (plan.tonic > kD3 + 600 ? 1200.0 : 0.0)}};
    hum.seconds = half + fade;
    hum.vibratoCents = 6.0;
    hum.velocity = 70;
    hum.loudness = dsp::Curve{{0.0, 0.0}, {fade, 1.0}, {half, 1.0}, {half + fade, 0.0}};
    hum.seed = seed + static_cast<unsigned>(k);
    dsp::mixWrapped(loop, renderSung(synth, hum), dsp::samplesFor(k * half - fade / 2.0), 0.35);
  }
}

Samples renderLoop(const LoopPlan& plan, const std::string& name) {
  fluid::Synth synth;
  Samples loop(static_cast<std::size_t>(dsp::samplesFor(plan.seconds)), 0.0f);
  dsp::Random r(dsp::seedFrom(name));
  addSighs(&loop, plan, synth, &r);
  if (plan.hum) addHum(&loop, plan, synth, r.nextBits());
  addRoomToLoop(&loop, 0.35, 1.3);
  return loop;
}

}  // namespace

SoundGroup loopSounds() {
  SoundGroup group{"loops", {}};
  for (std::size_t i = 0; i < kLoops.size(); ++i) {
    const std::string name = "snd_ahat_" + std::to_string(i + 1);
    const LoopPlan plan = kLoops[i];
    group.recipes.push_back(
        {name, [plan, name] { return renderLoop(plan, name); }, Loudness::Backing});
  }
  return group;
}

}  // namespace assetgen
