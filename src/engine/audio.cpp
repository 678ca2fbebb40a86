/*
 * Keeps a playing count and an epoch for each sound, both indexed by SoundId, alongside the
 * commands it sends. play raises the count at once and stamps its command with the current epoch;
 * collectEnds lowers the count when a notice with that same epoch comes back. Any stop zeroes the
 * count and moves the epoch on, since stopped voices send no notice of their own.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/trace.h"

namespace eng {

Audio::Audio(AudioBackend* backend, std::vector<std::string> names, Trace& trace)
    : backend_(backend),
      names_(std::move(names)),
      trace_(trace),
      playing_(names_.size(), 0),
      epoch_(names_.size(), 0) {}

// A linear search: the first of two equal names wins, and an unknown name gives kNoSound.
SoundId Audio::find(const std::string& name) const {
  const auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? kNoSound : static_cast<SoundId>(it - names_.begin());
}

void Audio::send(const AudioCommand& cmd) {
  // With no backend the command is dropped, while tracing and counting go on as usual.
  if (backend_ != nullptr) backend_->send(cmd);
}

void Audio::play(SoundId sound, int priority, bool loop, std::uint32_t variant) {
  if (!valid(sound)) return;
  trace_.event("play").str("snd", name(sound)).num("prio", priority).boolean("loop", loop);
  const size_t s = static_cast<size_t>(sound);
  ++playing_[s];
  AudioCommand c;
  c.kind = AudioCommand::Kind::Play;
  c.sound = sound;
  c.priority = static_cast<std::uint8_t>(priority);
  c.loop = loop;
  c.epoch = epoch_[s];
  c.variant = variant;
  send(c);
}

void Audio::stop(SoundId sound) {
  if (!valid(sound)) return;
  trace_.event("stop").str("snd", name(sound));
  const size_t s = static_cast<size_t>(sound);
  playing_[s] = 0;
  ++epoch_[s];
  AudioCommand c;
  c.kind = AudioCommand::Kind::Stop;
  c.sound = sound;
  send(c);
}

void Audio::stopAll() {
  trace_.event("stopall");
  silence();
}

void Audio::silence() {
  std::fill(playing_.begin(), playing_.end(), 0);
  for (auto& e : epoch_) ++e;
  AudioCommand c;
  c.kind = AudioCommand::Kind::StopAll;
  send(c);
}

void Audio::setGain(SoundId sound, double gain) {
  if (!valid(sound)) return;
  trace_.event("gain").str("snd", name(sound)).num("gain", gain).num("ms", 0);
  AudioCommand c;
  c.kind = AudioCommand::Kind::SetGain;
  c.sound = sound;
  c.gain = static_cast<float>(gain);
  send(c);
}

void Audio::rampGain(SoundId sound, double gain, int ms) {
  if (!valid(sound)) return;
  trace_.event("gain").str("snd", name(sound)).num("gain", gain).num("ms", ms);
  AudioCommand c;
  c.kind = AudioCommand::Kind::RampGain;
  c.sound = sound;
  c.gain = static_cast<float>(gain);
  c.ms = ms;
  send(c);
}

bool Audio::isPlaying(SoundId sound) const {
  return valid(sound) && playing_[static_cast<size_t>(sound)] > 0;
}

void Audio::collectEnds() {
  if (backend_ == nullptr) return;
  EndNotice n;
  while (backend_->receive(n)) {
    if (!valid(n.sound)) continue;
    const size_t s = static_cast<size_t>(n.sound);
    // The epoch tells old voices from new. Play at epoch 0, stop (count 0, epoch 1), play again
    // (count 1): a late notice from epoch 0 is skipped, and the sound still counts as playing.
    if (n.epoch == epoch_[s] && playing_[s] > 0) --playing_[s];
  }
}

}  // namespace eng
