/*
 * Answers the engine's platform questions with direct SDL calls on the window it was given, which
 * it does not own, and with the network probe.
 */
#include "platform/sdl/sdl_platform.h"

#include <iostream>

#include "platform/sdl/network_probe.h"

namespace sdl {

bool SdlPlatform::networkConnected() const {
  // The qualifier is needed: a bare name would find this method and call it without end.
  return sdl::networkConnected();
}

void SdlPlatform::openUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    std::cerr << "nay: cannot open " << url << ": " << SDL_GetError() << "\n";
  }
}

double SdlPlatform::interfaceWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

double SdlPlatform::displayHeight() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void SdlPlatform::setPowerSaving(bool on) {
  if (on) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

}  // namespace sdl
