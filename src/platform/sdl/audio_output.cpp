#include "platform/sdl/audio_output.h"

#include <iostream>

#include "platform/sdl/quiet_stderr.h"

namespace sdl {
namespace {

constexpr std::uint64_t kRetryMs = 1000;

}  // namespace

bool AudioOutput::tryOpen(std::string* why) {
  const QuietStderr quiet;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kAskFrames;
  want.callback = audioCallback;
  want.userdata = &mix_;
  SDL_AudioSpec have{};
  // Nothing may change: SDL converts for a device that differs and buffers for one that
  // wants other block sizes, so the callback always mixes kAskFrames at 48 kHz.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    *why = SDL_GetError();
    return false;
  }
  if (have.samples > kMaxFrames) {
    SDL_CloseAudioDevice(id);
    *why = "it wants buffers of " + std::to_string(have.samples) + " frames";
    return false;
  }
  device_ = id;
  frames_ = have.samples;
  openedAtMs_ = SDL_GetTicks64();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool AudioOutput::open() {
  if (isOpen()) return true;
  std::string why;
  if (tryOpen(&why)) {
    seeking_ = false;
    return true;
  }
  if (!told_) std::cerr << "nay: no audio device (" << why << "); running silent\n";
  told_ = true;
  return false;
}

void AudioOutput::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // returns once the callback has finished for good
  device_ = 0;
  frames_ = 0;
}

void AudioOutput::deviceRemoved(SDL_AudioDeviceID which) {
  if (device_ == 0 || which != device_) return;
  close();
  seeking_ = true;
  // The new default at once; but a device that keeps dropping out as soon as it is opened is
  // tried again only once a second, not in every frame.
  const std::uint64_t now = SDL_GetTicks64();
  quickDrops_ = now - openedAtMs_ < kRetryMs ? quickDrops_ + 1 : 0;
  nextTry_ = quickDrops_ > 1 ? now + kRetryMs : 0;
}

void AudioOutput::deviceAdded() {
  if (isOpen()) return;
  seeking_ = true;
  nextTry_ = 0;
}

void AudioOutput::retry(std::uint64_t nowMs) {
  if (!seeking_ || isOpen() || nowMs < nextTry_) return;
  nextTry_ = nowMs + kRetryMs;
  open();
}

}  // namespace sdl
