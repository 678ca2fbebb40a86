// Mixing the synthesised voices: each block of a note is made as it is heard, its tone added
// into the mix and its breath into its colour's bus, both scaled by the sound's gain frame by
// frame as a sample voice's frames are.
#include <algorithm>

#include "audio/mixer.h"

namespace audio {
namespace {

// gain[i] := gainAt(i), in groups of kGroup frames with a fixed-length inner loop, which go in
// vector lanes.
template <class Gain>
void fillGain(float* __restrict gain, int n, Gain&& gainAt) {
  constexpr int kGroup = 8;
  int i = 0;
  for (; i + kGroup <= n; i += kGroup) {
    for (int j = 0; j < kGroup; ++j) gain[i + j] = gainAt(i + j);
  }
  for (; i < n; ++i) gain[i] = gainAt(i);
}

}  // namespace

void Mixer::mixBreathVoice(Voice& v, int frames) {
  const BreathInstrument& in = *v.instrument;
  const SoundGain& g = gains_[static_cast<std::size_t>(v.sound)];
  BreathBus& bus = buses_[static_cast<std::size_t>(in.recipe.air.bus)];
  const int length = v.sample->frames;
  int done = 0;
  while (done < frames) {
    int n = std::min(frames - done, length - v.pos);
    const std::int64_t ramp = g.rampLeft(done);
    if (ramp > 0) n = static_cast<int>(std::min<std::int64_t>(n, ramp));
    // Where the sound's gain holds at 0 the note is not made: it only moves on.
    if (ramp > 0 || g.at(done) != 0.0f) {
      if (ramp > 0) {
        const std::int32_t base = g.position() + done;
        fillGain(gain_.data(), n, [&](int i) { return g.rampValue(base + i); });
      } else {
        const float fixed = g.at(done);
        fillGain(gain_.data(), n, [fixed](int) { return fixed; });
      }
      playBreath(in, v.breath, v.pos, n, gain_.data(), dry_.data() + done, bus.input() + done);
      bus.touch();
    }
    done += n;
    v.pos += n;
    if (v.pos == length) {
      if (!v.loop) {
        end(v);
        return;
      }
      v.pos = 0;
      startBreath(in, ++v.variant, &v.breath);
    }
  }
}

void Mixer::mixBreathTail(Tail& t, int frames) {
  const BreathInstrument& in = *t.instrument;
  BreathBus& bus = buses_[static_cast<std::size_t>(in.recipe.air.bus)];
  const int n = std::min({frames, t.sample->frames - t.pos, kFadeFrames - t.fade});
  const float* curve = kFade.out + t.fade;
  const float level = t.level;
  fillGain(gain_.data(), n, [curve, level](int i) { return level * curve[i]; });
  playBreath(in, t.breath, t.pos, n, gain_.data(), dry_.data(), bus.input());
  bus.touch();
  t.pos += n;
  t.fade += n;
  // A cut note fades out within its own length: a loop's next note is not begun for a tail.
  if (t.fade == kFadeFrames || t.pos == t.sample->frames) t = Tail{};
}

}  // namespace audio
