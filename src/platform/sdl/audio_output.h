// The audio device: 48 kHz float stereo with small buffers, running from start to end so the
// first note is never late. When there is no device the app runs silent (said once) and the
// game thread moves the mixer on itself, so sounds still end on time for the game. A lost
// device is reopened, at once and then every second until one opens; a device plugged in
// while there is none is tried at once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/sdl/callback_mix.h"

namespace sdl {

class AudioOutput {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kAskFrames = 128;
  static constexpr int kMaxFrames = 256;

  explicit AudioOutput(CallbackMix& mix) : mix_(mix) {}
  ~AudioOutput() { close(); }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device; on failure says why on standard error, once per run.
  bool open();
  void close();
  bool isOpen() const { return device_ != 0; }
  SDL_AudioDeviceID deviceId() const { return device_; }
  int bufferFrames() const { return frames_; }

  // Game thread, from the event loop.
  void deviceRemoved(SDL_AudioDeviceID which);
  void deviceAdded();
  void retry(std::uint64_t nowMs);  // reopens a lost device once a second
  void setBackground(bool background) { mix_.setPaused(background); }

 private:
  bool tryOpen(std::string* why);

  CallbackMix& mix_;
  SDL_AudioDeviceID device_ = 0;
  int frames_ = 0;
  bool seeking_ = false;  // trying to get a device back
  bool told_ = false;
  std::uint64_t nextTry_ = 0;
  std::uint64_t openedAtMs_ = 0;
  int quickDrops_ = 0;  // removals in a row, each within a second of opening
};

}  // namespace sdl
