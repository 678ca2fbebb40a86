// The fourteen sung backing loops snd_ahat_1..14: choirs of one to three voices singing
// "aah" sighs that fall along a maqam. Every sigh is laid into a circular buffer, so what
// rings past the end continues at the start and the loop has no seam.
#include <array>
#include <string>
#include <vector>

#include "dsp.h"
#include "recipes.h"
#include "room.h"
#include "tuning.h"
#include "voice.h"

namespace assetgen {
namespace {

struct LoopPlan {
  double seconds;
  const tuning::Maqam* maqam;
  double tonic;       // cents from A4
  double tractScale;  // 1 men, ~1.17 women
  int voices;
  int sighs;
  const Formants* opening;  // the vowel each sigh starts on; all end on "aah"
};

using namespace tuning;

// Lengths from 6 to 10 s; men sing on D3 or C3, women an octave up.
constexpr std::array<LoopPlan, 14> kLoops{{
    {8.0, &kBayati, -1900, 1.0, 2, 3, &vowel::kA},
    {6.4, &kRast, -2100, 1.0, 2, 2, &vowel::kA},
    {7.2, &kBayati, -700, 1.17, 2, 3, &vowel::kA},
    {9.6, &kHijaz, -1900, 1.0, 3, 4, &vowel::kO},
    {6.0, &kSaba, -700, 1.17, 2, 2, &vowel::kA},
    {8.4, &kRast, -900, 1.17, 3, 3, &vowel::kE},
    {10.0, &kSikah, -1950, 1.0, 2, 4, &vowel::kA},
    {6.8, &kHijaz, -700, 1.17, 2, 3, &vowel::kA},
    {7.6, &kBayati, -1900, 1.0, 1, 3, &vowel::kE},
    {8.8, &kSaba, -1900, 1.0, 2, 3, &vowel::kA},
    {9.2, &kRast, -2100, 1.0, 3, 4, &vowel::kO},
    {6.6, &kSikah, -750, 1.17, 2, 2, &vowel::kA},
    {7.8, &kHijaz, -1900, 1.0, 2, 3, &vowel::kE},
    {9.0, &kBayati, -700, 1.17, 3, 3, &vowel::kA},
}};

struct Sigh {
  double start, seconds;
  int from, to;  // maqam degrees, 0 the tonic
};

std::vector<Sigh> planSighs(const LoopPlan& plan, dsp::Random* r) {
  std::vector<Sigh> sighs;
  const double spacing = plan.seconds / plan.sighs;
  for (int i = 0; i < plan.sighs; ++i) {
    const int from = static_cast<int>(r->uniform(3.0, 7.99));
    const int to = std::max(0, from - static_cast<int>(r->uniform(2.0, 4.99)));
    const double start = i * spacing + r->uniform(0.0, 0.25 * spacing);
    sighs.push_back({start, spacing * r->uniform(1.15, 1.35), from, to});
  }
  return sighs;
}

// One singer's sigh: a breathy onset on the high note, a glide down, a long fading "aah".
VoiceLine sighLine(const LoopPlan& plan, const Sigh& s, double detuneCents, std::uint64_t seed) {
  const double high = hzOf(degreeCents(*plan.maqam, plan.tonic, s.from) + detuneCents);
  const double low = hzOf(degreeCents(*plan.maqam, plan.tonic, s.to) + detuneCents);
  const double d = s.seconds;
  VoiceLine v;
  v.seconds = d;
  v.pitch = dsp::Curve{
      {0.0, high * 0.96}, {0.12, high}, {0.32 * d, high}, {0.68 * d, low}, {d, low * 0.985}};
  v.loudness = dsp::Curve{{0.0, 0.0}, {0.28, 1.0}, {0.45 * d, 0.9}, {0.8 * d, 0.55}, {d, 0.0}};
  v.vowels = {{0.0, *plan.opening}, {0.4 * d, vowel::kA}, {d, vowel::kA}};
  v.aspiration = dsp::Curve{{0.0, 0.7}, {0.18, 0.0}, {0.85 * d, 0.0}, {d, 0.35}};
  v.tractScale = plan.tractScale;
  v.breathiness = 0.07;
  v.vibratoRate = 5.0;
  v.vibratoCents = 22.0;
  v.vibratoDelay = 0.35 * d;
  v.seed = seed;
  return v;
}

Samples renderLoop(const LoopPlan& plan, const std::string& name) {
  Samples loop(static_cast<std::size_t>(dsp::samplesFor(plan.seconds)), 0.0f);
  dsp::Random r(dsp::seedFrom(name));
  constexpr std::array<double, 3> kDetune{0.0, 9.0, -7.0};
  for (const Sigh& s : planSighs(plan, &r)) {
    for (int v = 0; v < plan.voices; ++v) {
      LoopPlan singer = plan;
      singer.tractScale *= 1.0 + 0.03 * v;
      const double lag = 0.03 * v;  // singers never start together
      const VoiceLine line =
          sighLine(singer, s, kDetune[static_cast<std::size_t>(v)], r.nextBits());
      dsp::mixWrapped(&loop, renderVoice(line), dsp::samplesFor(s.start + lag), 1.0 / plan.voices);
    }
  }
  addRoomToLoop(&loop, 0.35, 1.3);
  return loop;
}

}  // namespace

SoundGroup loopSounds() {
  SoundGroup group{"loops", {}};
  for (std::size_t i = 0; i < kLoops.size(); ++i) {
    const std::string name = "snd_ahat_" + std::to_string(i + 1);
    const LoopPlan plan = kLoops[i];
    group.recipes.push_back({name, [plan, name] { return renderLoop(plan, name); }, -6.0});
  }
  return group;
}

}  // namespace assetgen
