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
    end(*v);
  }
  v->sample = &bank_.sample(cmd.sound);
  v->sound = cmd.sound;
  v->epoch = cmd.epoch;
  v->serial = nextSerial_++;
  v->pos = 0;
  v->priority = cmd.priority;
  v->loop = cmd.loop;
}

Mixer::Voice* Mixer::freeVoice() {
  for (Voice& v : voices_) {
    if (!v.active()) return &v;
  }
  return nullptr;
}

// The lowest priority not above `priority`; among equals, the oldest.
Mixer::Voice* Mixer::victim(std::uint8_t priority) {
  Voice* best = nullptr;
  for (Voice& v : voices_) {
    if (v.priority > priority) continue;
    if (best == nullptr || v.priority < best->priority ||
        (v.priority == best->priority && v.serial < best->serial)) {
      best = &v;
    }
  }
  return best;
}

void Mixer::stop(eng::SoundId sound) {
  for (Voice& v : voices_) {
    if (v.active() && v.sound == sound) v = Voice{};
  }
}

void Mixer::stopAll() {
  for (Voice& v : voices_) v = Voice{};
}

}  // namespace audio
