// The game's sound calls. Every call is traced, turned into a command for the backend, and
// counted here, so that "is playing" holds in the very frame that started a sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/types.h"

namespace eng {

class Trace;

class Audio {
 public:
  Audio(AudioBackend* backend, std::vector<std::string> names, Trace& trace);

  // `variant`: which performance of a synthesised voice (audio_backend.h); not traced.
  void play(SoundId sound, int priority, bool loop, std::uint32_t variant = 0);
  void stop(SoundId sound);  // every playing instance of the sound
  void stopAll();
  // The engine's own stop at a restart, not a call of the game, so it is not traced: the
  // trace's restart event stands for it. Every sound stops, whatever started it and when.
  void silence();
  void setGain(SoundId sound, double gain);
  void rampGain(SoundId sound, double gain, int ms);
  bool isPlaying(SoundId sound) const;

  // Start of a frame: takes the backend's end notices.
  void collectEnds();

  SoundId find(const std::string& name) const;
  const std::string& name(SoundId sound) const { return names_[static_cast<size_t>(sound)]; }
  int soundCount() const { return static_cast<int>(names_.size()); }

 private:
  bool valid(SoundId s) const { return s >= 0 && s < soundCount(); }
  void send(const AudioCommand& cmd);

  AudioBackend* backend_;
  std::vector<std::string> names_;
  Trace& trace_;
  std::vector<int> playing_;          // instances per sound, as far as the game knows
  std::vector<std::uint32_t> epoch_;  // bumped by every stop; older notices are stale
};

}  // namespace eng
