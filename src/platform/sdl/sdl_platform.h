// The window's platform services: the millisecond clock, the network test, store links, the
// window's size for the banner's placement, and the screen saver as the power switch.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/platform.h"

namespace sdl {

class SdlPlatform final : public eng::Platform {
 public:
  explicit SdlPlatform(SDL_Window* window) : window_(window), start_(SDL_GetTicks64()) {}

  double millis() const override { return static_cast<double>(SDL_GetTicks64() - start_); }
  bool networkConnected() const override;
  void openUrl(const std::string& url) override;
  double interfaceWidth() const override;
  double displayHeight() const override;
  // Power saving off keeps the screen on while the app runs.
  void setPowerSaving(bool on) override;

 private:
  SDL_Window* window_;
  std::uint64_t start_;
};

}  // namespace sdl
