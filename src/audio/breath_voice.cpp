#include "audio/breath_voice.h"

#include <algorithm>
#include <cmath>

#include "audio/exact_math.h"
#include "audio/wav.h"

namespace audio {
namespace {

constexpr double kControlSeconds = static_cast<double>(kBreathControlFrames) / kSampleRate;
constexpr int kIndexShift = 32 - kBreathTableBits;
constexpr std::uint32_t kHalfPoint = 1u << (kIndexShift - 1);  // rounds to the nearest point

// splitmix64: a good stream from any seed, in integers.
std::uint64_t nextBits(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}
double uniform(std::uint64_t& state) {
  return static_cast<double>(nextBits(state) >> 11) * 0x1.0p-53;
}
double bipolar(std::uint64_t& state) {
  return 2.0 * uniform(state) - 1.0;
}
// A 32-bit half of a draw, on [-1, 1).
double half(std::uint64_t bits) {
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits))) *
         0x1.0p-31;
}

double smoothstep(double x) {
  const double c = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
  return c * c * (3.0 - 2.0 * c);
}

// x^1.5 for x in [0, 1]: a fall that slows as it nears silence.
double softEnd(double x) {
  const double c = std::max(0.0, x);
  return c * std::sqrt(c);
}

constexpr int slot(Slow s) {
  return static_cast<int>(s);
}

// The control values at the start of `block`; moves the slow processes and the vibrato on by
// one control step.
BreathState::Control evaluate(const BreathInstrument& in, BreathState& s, int block) {
  const BreathRecipe& r = in.recipe;
  double x[slot(Slow::Count)];
  std::uint64_t bits = 0;
  for (int p = 0; p < slot(Slow::Count); ++p) {
    bits = p % 2 == 0 ? nextBits(s.random) : bits >> 32;  // two draws from each 64 bits
    const SlowFilter& f = in.slow[static_cast<std::size_t>(p)];
    double& y1 = s.slow[static_cast<std::size_t>(2 * p)];
    double& y2 = s.slow[static_cast<std::size_t>(2 * p + 1)];
    y1 += f.k * (half(bits) - y1);
    y2 += f.k * (y1 - y2);
    x[p] = y2 * f.scale;
  }
  s.vibrato += r.vibratoHz * (1.0 + 0.05 * x[slot(Slow::Rate)]) * kControlSeconds;
  if (s.vibrato >= 1.0) s.vibrato -= 1.0;

  const double t = static_cast<double>(block) * kControlSeconds;
  const double tone = t - s.speak;  // the tone's own time: it speaks after the breath
  const double releaseEnd = static_cast<double>(r.frames) / kSampleRate - r.rest;
  const double rise = smoothstep(tone / s.attack);
  const double end = t <= releaseEnd - r.release ? 1.0 : softEnd((releaseEnd - t) / r.release);
  const double ending = smoothstep((t - (releaseEnd - r.release)) / r.release);
  const double grown = smoothstep((t - r.vibratoDelay) / r.vibratoGrow);
  const double vibrato = std::sqrt(grown) * grown * (1.0 - 0.5 * ending) *
                         (1.0 + 0.15 * x[slot(Slow::Depth)]) * exact::sinTurns(s.vibrato);
  // The tone is set first; its level wavers once it is held.
  const double swell = r.swell * x[slot(Slow::Swell)] * smoothstep((tone - s.attack) / 0.4);
  const double pressure = rise * end * (1.0 + swell) * (1.0 + r.vibratoLevel * vibrato);
  const double fall = smoothstep((t - (releaseEnd - 0.9 * r.release)) / (0.9 * r.release));
  // The pitch finds the note: a scoop from below and a wavering either way as the tone sets.
  const double cents = s.scoop * (1.0 - smoothstep(tone / s.scoopSeconds)) +
                       s.settle * (1.0 - smoothstep(tone / (1.5 * s.attack))) +
                       r.vibratoCents * vibrato + r.driftCents * x[slot(Slow::Drift)] +
                       r.fallCents * fall;
  const double colour = std::clamp(
      r.colour * std::min(rise, end) + s.colourShift + 0.5 * swell + r.vibratoColour * vibrato, 0.0,
      1.0);
  // The breath leads the tone in, a little stronger than it will hold, and settles as the
  // tone comes.
  const double leadIn =
      smoothstep(t / (s.lead * s.attack)) * (1.0 + (s.boost - 1.0) * (1.0 - rise));
  const double breath = std::max(leadIn, rise) * end * (1.0 + 0.15 * x[slot(Slow::Gust)]);

  BreathState::Control c;
  c.inc = static_cast<std::uint32_t>(in.inc * exact::fromCents(cents) + 0.5);
  c.level =
      static_cast<float>(in.toneLevel * pressure * (1.0 + r.roughness * x[slot(Slow::Rough)]));
  c.colour = static_cast<float>(colour);
  c.breath = static_cast<float>(in.breathLevel * breath);
  return c;
}

void enterBlock(const BreathInstrument& in, BreathState& s, int block) {
  s.now = block == s.block + 1 ? s.next : evaluate(in, s, block);
  s.next = evaluate(in, s, block + 1);
  s.block = block;
}

void enterNoise(BreathState& s, int chunk) {
  s.noise = chunk;
  // xorshift32 in eight streams: shifts and exclusive ors, which go in vector lanes.
  constexpr int kLanes = kBreathNoiseLanes;
  float u[kBreathNoiseFrames + 1];
  u[0] = s.lastWhite;
  for (int round = 0; round < kBreathNoiseFrames / kLanes; ++round) {
    for (int l = 0; l < kLanes; ++l) {
      std::uint32_t v = s.lanes[static_cast<std::size_t>(l)];
      v ^= v << 13;
      v ^= v >> 17;
      v ^= v << 5;
      s.lanes[static_cast<std::size_t>(l)] = v;
      u[1 + round * kLanes + l] = static_cast<float>(static_cast<std::int32_t>(v)) * 0x1.0p-31f;
    }
  }
  // Half the first difference: the noise rises 6 dB an octave, so that the breath has no
  // rumble under the note.
  for (int i = 0; i < kBreathNoiseFrames; ++i)
    s.white[static_cast<std::size_t>(i)] = 0.5f * (u[i + 1] - u[i]);
  s.lastWhite = u[kBreathNoiseFrames];
}

// Frames [from, from + n) of the current control block, within one noise chunk. The wave
// table is read frame by frame, where the phase falls (its step moves on from chunk to chunk
// along the block's ramp); the rest goes in groups of kGroup frames with a fixed-length inner
// loop, which the compiler turns into vector code.
void span(const BreathInstrument& in, BreathState& s, int from, int n, const float* __restrict gain,
          float* __restrict dry, float* __restrict bus) {
  constexpr int kGroup = 8;
  const BreathState::Control& a = s.now;
  const BreathState::Control& b = s.next;
  constexpr float kStep = 1.0f / kBreathControlFrames;
  const float dLevel = (b.level - a.level) * kStep;
  const float dColour = (b.colour - a.colour) * kStep;
  const float dBreath = (b.breath - a.breath) * kStep;
  const auto pulse = static_cast<float>(in.pulse);
  const std::uint32_t* table = in.table.data();
  const std::int64_t chunk = from / kBreathNoiseFrames * kBreathNoiseFrames;
  const auto inc = static_cast<std::uint32_t>(a.inc + (static_cast<std::int64_t>(b.inc) - a.inc) *
                                                          chunk / kBreathControlFrames);
  std::uint32_t wave[kBreathNoiseFrames];
  std::uint32_t phase = s.phase;
  for (int i = 0; i < n; ++i) {
    wave[i] = table[(phase + kHalfPoint) >> kIndexShift];
    phase += inc;
  }
  s.phase = phase;
  const float* __restrict white = s.white.data() + (from % kBreathNoiseFrames);
  const auto frame = [&](int i) {
    const auto at = static_cast<float>(from + i);
    const auto dark = static_cast<float>(static_cast<std::int32_t>(wave[i] << 16) >> 16);
    const auto lift = static_cast<float>(static_cast<std::int32_t>(wave[i]) >> 16);
    const float t = (a.level + dLevel * at) * (dark + (a.colour + dColour * at) * lift);
    dry[i] += t * gain[i];
    bus[i] += (a.breath + dBreath * at) * white[i] * (1.0f + pulse * t) * gain[i];
  };
  int i = 0;
  for (; i + kGroup <= n; i += kGroup) {
    for (int j = 0; j < kGroup; ++j) frame(i + j);
  }
  for (; i < n; ++i) frame(i);
}

}  // namespace

void startBreath(const BreathInstrument& in, std::uint32_t variant, BreathState* state) {
  BreathState& s = *state;
  s = BreathState{};
  s.random = in.recipe.seed ^ (0x2545f4914f6cdd1du * (std::uint64_t{variant} + 1u));
  for (int i = 0; i < 4; ++i) nextBits(s.random);
  const BreathRecipe& r = in.recipe;
  s.attack = r.attack * (0.8 + 0.4 * uniform(s.random));
  s.speak = r.speak * uniform(s.random);
  s.lead = r.breathLead * (0.7 + 0.6 * uniform(s.random));
  s.scoop = r.scoopCents * (0.3 + 1.4 * uniform(s.random));
  s.scoopSeconds = r.scoopSeconds * (0.7 + 0.6 * uniform(s.random));
  s.settle = r.settleCents * bipolar(s.random);
  s.boost = 1.3 + 0.8 * uniform(s.random);
  s.colourShift = 0.08 * bipolar(s.random);
  s.vibrato = uniform(s.random);
  s.phase = static_cast<std::uint32_t>(nextBits(s.random) >> 32);
  for (std::uint32_t& lane : s.lanes) {
    do {
      lane = static_cast<std::uint32_t>(nextBits(s.random) >> 32);
    } while (lane == 0);
  }
  // Each slow process starts somewhere in its own range, not at rest.
  for (int p = 0; p < slot(Slow::Count); ++p) {
    const double y =
        std::sqrt(3.0) * bipolar(s.random) / in.slow[static_cast<std::size_t>(p)].scale;
    s.slow[static_cast<std::size_t>(2 * p)] = y;
    s.slow[static_cast<std::size_t>(2 * p + 1)] = y;
  }
}

void playBreath(const BreathInstrument& in, BreathState& s, int pos, int frames, const float* gain,
                float* dry, float* bus) {
  int done = 0;
  while (done < frames) {
    const int p = pos + done;
    const int block = p / kBreathControlFrames;
    if (block != s.block) enterBlock(in, s, block);
    const int chunk = p / kBreathNoiseFrames;
    if (chunk != s.noise) enterNoise(s, chunk);
    const int from = p - block * kBreathControlFrames;
    const int n = std::min(frames - done, kBreathNoiseFrames - p % kBreathNoiseFrames);
    span(in, s, from, n, gain + done, dry + done, bus + done);
    done += n;
  }
}

}  // namespace audio
