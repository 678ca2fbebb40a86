/*
 * Turns queued sound commands into stereo audio and reports the voices that end by themselves.
 * render() applies the commands, sums voices and fading tails block by block, then runs the master
 * gain and the limiter over the whole buffer; renderInt16() wraps it, and advance() moves the same
 * state on without output. Voices read their sound's gain at an offset from the block's start, so
 * the gains move on once per block, after everything that reads them. Commands are applied only
 * before mixing, so a voice freed during a call stays free until the next one.
 */
#include "audio/mixer.h"

#include <algorithm>

#include "audio/mix_span.h"

namespace audio {
namespace {

// Adding half away from zero before the truncating cast rounds to nearest. The clamps come first
// because 1.0 scales to 32768, one more than int16 holds, while -1.0 gives -32768, which fits.
std::int16_t toInt16(float x) {
  const float v = x * 32768.0f;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<std::int16_t>(v < 0.0f ? v - 0.5f : v + 0.5f);
}

}  // namespace

// tails_ and endings_ take their size from voices_, so voices_ must stay declared before them in
// the class: members are initialised in declaration order, not in this list's.
Mixer::Mixer(const SampleBank& bank, int voices)
    : bank_(bank),
      soundCount_(bank.size()),
      voices_(static_cast<std::size_t>(std::max(voices, kMinVoices))),
      tails_(voices_.size()),
      gains_(static_cast<std::size_t>(soundCount_)),
      scratch_(static_cast<std::size_t>(kChunkFrames) * 2),
      endings_(voices_.size()),
      gain_(kBreathBusBlock),
      dry_(kBreathBusBlock),
      commands_(kQueueCapacity),
      notices_(kQueueCapacity) {
  // Each breath colour's filter, from the first voice that breathes through it.
  std::array<bool, kBreathBuses> set{};
  for (eng::SoundId id = 0; id < soundCount_; ++id) {
    const BreathInstrument* in = bank.instrument(id);
    if (in == nullptr) continue;
    const auto bus = static_cast<std::size_t>(in->recipe.air.bus);
    if (!set[bus]) buses_[bus].setTaps(in->air);
    set[bus] = true;
  }
}

void Mixer::send(const eng::AudioCommand& cmd) {
  if (!commands_.push(cmd)) droppedCommands_.fetch_add(1, std::memory_order_relaxed);
}

bool Mixer::receive(eng::EndNotice& notice) {
  return notices_.pop(notice);
}

// A notice that finds the queue full is counted but not retried, so the game thread has to keep
// draining the queue through receive().
void Mixer::notify(eng::SoundId sound, std::uint32_t epoch) {
  if (!notices_.push(eng::EndNotice{sound, epoch})) {
    droppedNotices_.fetch_add(1, std::memory_order_relaxed);
  }
}

void Mixer::end(Voice& v) {
  // The slot index comes from the voice's address, so `v` must be an element of voices_. One slot
  // per voice is enough, since no voice restarts while mixing_ is set.
  if (mixing_) {
    // Mixing goes block by block; its notices go out in voice order at the end, as advance()
    // sends them.
    endings_[static_cast<std::size_t>(&v - voices_.data())] = {v.sound, v.epoch};
  } else {
    notify(v.sound, v.epoch);
  }
  v = Voice{};
}

void Mixer::render(float* out, int frames) {
  applyCommands();
  // Checked after the commands are applied, so a call without output still starts and stops
  // voices.
  if (out == nullptr || frames <= 0) return;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  mixing_ = true;
  for (int done = 0; done < frames; done += kBreathBusBlock) {
    mixBlock(out + static_cast<std::ptrdiff_t>(done) * 2, std::min(kBreathBusBlock, frames - done));
  }
  mixing_ = false;
  for (eng::EndNotice& n : endings_) {
    if (n.sound != eng::kNoSound) notify(n.sound, n.epoch);
    n = eng::EndNotice{};
  }
  // The gain comes before the limiter, whose ceiling is meant for the final level: two full-scale
  // voices sum to 2.0, are halved to 1.0, limited to 0.891 and soft-clipped to about 0.86.
  for (int i = 0; i < frames * 2; ++i) out[i] *= kMasterGain;
  limiter_.process(out, frames);
}

void Mixer::mixBlock(float* out, int frames) {
  std::fill(dry_.begin(), dry_.begin() + frames, 0.0f);
  for (Voice& v : voices_) {
    if (!v.active()) continue;
    // A voice its sound's gain has silenced (a released pad fading to nothing runs on to the
    // end of its sample) adds nothing: it moves on as mixing it would, without the mixing.
    const SoundGain& g = gains_[static_cast<std::size_t>(v.sound)];
    if (g.current() == 0.0f && !g.ramping()) {
      advanceVoice(v, frames);
    } else {
      mixVoice(v, out, frames);
    }
  }
  for (Tail& t : tails_) {
    if (t.active()) mixTail(t, out, frames);
  }
  // Synthesised voices and tails both leave their tones in dry_, so this waits until both loops
  // are done.
  for (int i = 0; i < frames; ++i) {
    out[2 * i] += dry_[static_cast<std::size_t>(i)];
    out[2 * i + 1] += dry_[static_cast<std::size_t>(i)];
  }
  for (BreathBus& b : buses_) b.flush(out, frames);
  advanceGains(frames);
}

void Mixer::mixVoice(Voice& v, float* out, int frames) {
  if (v.instrument != nullptr) {
    mixBreathVoice(v, frames);
    return;
  }
  const Sample& s = *v.sample;
  const SoundGain& g = gains_[static_cast<std::size_t>(v.sound)];
  int done = 0;
  while (done < frames) {
    // Each span stops at the sample's end, and at the fade-in's end if that is nearer. pos stays
    // below s.frames between spans, so n is at least 1 and the loop moves on.
    int n = std::min(frames - done, s.frames - v.pos);
    float* to = out + static_cast<std::ptrdiff_t>(done) * 2;
    if (v.attack < kFadeFrames) {
      n = std::min(n, kFadeFrames - v.attack);
      mixSpanShaped(s, v.pos, n, g, done, kFade.in + v.attack, to);
      v.attack += n;
    } else {
      mixSpan(s, v.pos, n, g, done, to);
    }
    done += n;
    v.pos += n;
    if (v.pos == s.frames) {
      if (!v.loop) {
        end(v);
        return;
      }
      v.pos = 0;  // the first frame follows the last with nothing in between
    }
  }
}

void Mixer::mixTail(Tail& t, float* out, int frames) {
  if (t.instrument != nullptr) {
    mixBreathTail(t, frames);
    return;
  }
  const Sample& s = *t.sample;
  int done = 0;
  while (done < frames) {
    // The span also stops where the fade-out curve runs out, so kFade.out is not read past its
    // end.
    const int n = std::min({frames - done, s.frames - t.pos, kFadeFrames - t.fade});
    mixSpanFading(s, t.pos, n, t.level, kFade.out + t.fade,
                  out + static_cast<std::ptrdiff_t>(done) * 2);
    done += n;
    t.pos += n;
    t.fade += n;
    if (t.fade == kFadeFrames || (t.pos == s.frames && !t.loop)) {
      t = Tail{};
      return;
    }
    if (t.pos == s.frames) t.pos = 0;
  }
}

void Mixer::renderInt16(std::int16_t* out, int frames) {
  if (out == nullptr) frames = 0;
  // The body runs at least once, so zero frames or a null `out` still apply the commands. 10000
  // frames go as 4096, 4096 and 1808.
  do {
    const int n = std::min(std::max(frames, 0), kChunkFrames);
    render(scratch_.data(), n);
    for (int i = 0; i < n * 2; ++i) out[i] = toInt16(scratch_[static_cast<std::size_t>(i)]);
    if (n > 0) out += static_cast<std::ptrdiff_t>(n) * 2;
    frames -= n;
  } while (frames > 0);
}

void Mixer::advance(int frames) {
  applyCommands();
  if (frames <= 0) return;
  for (Voice& v : voices_) {
    if (v.active()) advanceVoice(v, frames);
  }
  for (Tail& t : tails_) {
    if (t.active()) advanceTail(t, frames);
  }
  // No breath is made for the skipped stretch, so what the buses hold is dropped rather than
  // carried across the gap.
  for (BreathBus& b : buses_) b.clear();
  advanceGains(frames);
  limiter_.skip(frames);
}

void Mixer::advanceVoice(Voice& v, int frames) {
  const int length = v.sample->frames;
  // The sum is taken in 64 bits, so a very long skip cannot overflow before it is capped.
  v.attack = static_cast<int>(std::min<std::int64_t>(kFadeFrames, std::int64_t{v.attack} + frames));
  if (v.loop) {
    const std::int64_t at = std::int64_t{v.pos} + frames;
    // A looped synthesised voice plays a new note each time one ends.
    if (v.instrument != nullptr && at >= length) {
      // Counts every note end passed, as mixing would, but starts only the last note: with length
      // 100, pos 90 and 250 frames, `at` is 340, so variant rises by 3 and pos becomes 40.
      v.variant += static_cast<std::uint32_t>(at / length);
      startBreath(*v.instrument, v.variant, &v.breath);
    }
    v.pos = static_cast<int>(at % length);
  } else if (frames >= length - v.pos) {
    end(v);
  } else {
    v.pos += frames;
  }
}

void Mixer::advanceTail(Tail& t, int frames) {
  const int length = t.sample->frames;
  if (frames >= kFadeFrames - t.fade || (!t.loop && frames >= length - t.pos)) {
    t = Tail{};
    return;
  }
  // The test above left `frames` short of the fade's end, so fade remains a valid index into
  // kFade.out.
  t.fade += frames;
  t.pos = static_cast<int>((std::int64_t{t.pos} + frames) % length);
}

void Mixer::advanceGains(int frames) {
  for (SoundGain& g : gains_) g.advance(frames);
}

int Mixer::activeVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active(); }));
}

int Mixer::fadingTails() const {
  return static_cast<int>(
      std::count_if(tails_.begin(), tails_.end(), [](const Tail& t) { return t.active(); }));
}

// A voice held silent by its gain still counts as active here, since it has yet to reach its end
// and send its notice.
bool Mixer::quiet() const {
  return std::none_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active(); }) &&
         std::none_of(tails_.begin(), tails_.end(), [](const Tail& t) { return t.active(); });
}

int Mixer::voicesOf(eng::SoundId sound) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [sound](const Voice& v) {
    // Free voices carry kNoSound, so without the active() test asking for that id would count
    // them.
    return v.active() && v.sound == sound;
  }));
}

float Mixer::gainOf(eng::SoundId sound) const {
  if (sound < 0 || sound >= soundCount_) return 0.0f;
  return gains_[static_cast<std::size_t>(sound)].current();
}

}  // namespace audio
