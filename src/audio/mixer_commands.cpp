// Applying the queued commands: starting, stealing and stopping voices, and sound gains.
#include "audio/mixer.h"

namespace audio {
namespace {

using Kind = eng::AudioCommand::Kind;

// NaN and negative gains become 0, so one bad value cannot poison the mix.
float saneGain(float g) {
  if (!(g >= 0.0f)) return 0.0f;
  return g < Mixer::kMaxGain ? g : Mixer::kMaxGain;
}

std::int64_t msToFrames(std::int32_t ms) {
  return static_cast<std::int64_t>(ms) * kSampleRate / 1000;
}

// A loop starts wherever its waveform was cut to loop, so its first frame is a step from
// silence; a sound played once starts as its author shaped it.
bool startsSilent(const Sample& s) {
  for (int c = 0; c < s.channels; ++c) {
    if (s.data[static_cast<std::size_t>(c)] != 0) return false;
  }
  return true;
}

}  // namespace

void Mixer::applyCommands() {
  eng::AudioCommand cmd;
  while (commands_.pop(cmd)) apply(cmd);
}

void Mixer::apply(const eng::AudioCommand& cmd) {
  switch (cmd.kind) {
    case Kind::Play:
      play(cmd);
      break;
    case Kind::Stop:
      stop(cmd.sound);
      break;
    case Kind::StopAll:
      stopAll();
      break;
    case Kind::SetGain:
      if (knownSound(cmd.sound)) gain(cmd.sound).set(saneGain(cmd.gain));
      break;
    case Kind::RampGain:
      if (knownSound(cmd.sound)) gain(cmd.sound).ramp(saneGain(cmd.gain), msToFrames(cmd.ms));
      break;
  }
}

void Mixer::play(const eng::AudioCommand& cmd) {
  // An unknown or empty sound cannot start: it ends at once, as if no voice were free.
  if (!knownSound(cmd.sound) || bank_.sample(cmd.sound).frames <= 0) {
    notify(cmd.sound, cmd.epoch);
    return;
  }
  Voice* v = freeVoice();
  if (v == nullptr) {
    v = victim(cmd.priority);
    if (v == nullptr) {
      notify(cmd.sound, cmd.epoch);
      return;
    }
    notify(v->sound, v->epoch);  // stolen: the game counts it ended
    cut(*v);
  }
  const Sample& s = bank_.sample(cmd.sound);
  v->sample = &s;
  v->instrument = bank_.instrument(cmd.sound);
  v->sound = cmd.sound;
  v->epoch = cmd.epoch;
  v->serial = nextSerial_++;
  v->pos = 0;
  v->priority = cmd.priority;
  v->loop = cmd.loop;
  v->variant = cmd.variant;
  if (v->instrument != nullptr) {
    startBreath(*v->instrument, cmd.variant, &v->breath);  // a breath starts from silence
    v->attack = kFadeFrames;
  } else {
    v->attack = !cmd.loop || startsSilent(s) ? kFadeFrames : 0;
  }
}

void Mixer::cut(Voice& v) {
  const float fadeIn = v.attack < kFadeFrames ? kFade.in[v.attack] : 1.0f;
  const float level = gain(v.sound).current() * fadeIn;
  if (level > 0.0f) {
    Tail& t = freeTail();
    t = Tail{v.sample, v.pos, 0, level, v.loop, v.instrument, {}};
    if (v.instrument != nullptr) t.breath = v.breath;
  }
  v = Voice{};
}

// A free tail, else the one nearest the end of its fade (never more than a few samples of a
// quiet fade are lost, and only when more voices were cut within 4 ms than there are voices).
Mixer::Tail& Mixer::freeTail() {
  Tail* best = &tails_.front();
  for (Tail& t : tails_) {
    if (!t.active()) return t;
    if (t.fade > best->fade) best = &t;
  }
  return *best;
}

Mixer::Voice* Mixer::freeVoice() {
  for (Voice& v : voices_) {
    if (!v.active()) return &v;
  }
  return nullptr;
}

// The lowest priority not above `priority`; among equals a sound played once before a loop
// (a backing loop is the one a player hears go), then the oldest.
Mixer::Voice* Mixer::victim(std::uint8_t priority) {
  Voice* best = nullptr;
  const auto before = [](const Voice& a, const Voice& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    if (a.loop != b.loop) return !a.loop;
    return a.serial < b.serial;
  };
  for (Voice& v : voices_) {
    if (v.priority > priority) continue;
    if (best == nullptr || before(v, *best)) best = &v;
  }
  return best;
}

void Mixer::stop(eng::SoundId sound) {
  for (Voice& v : voices_) {
    if (v.active() && v.sound == sound) cut(v);
  }
}

void Mixer::stopAll() {
  for (Voice& v : voices_) {
    if (v.active()) cut(v);
  }
}

}  // namespace audio
