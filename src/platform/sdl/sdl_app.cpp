/*
 * Runs the windowed program from command line to exit code. Options are parsed first, then a
 * usable display is made sure of, SDL is started and the window opened; only then are the sounds
 * and pictures loaded and the App run. What needs SDL lives in inner scopes, so it is gone before
 * SDL_Quit.
 */
#include "platform/sdl/sdl_app.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "assets/catalog.h"
#include "audio/sample_bank.h"
#include "platform/sdl/app.h"
#include "platform/sdl/asset_dir.h"
#include "platform/sdl/window.h"
#include "render/picture_bank.h"
#include "render/png.h"
#include "shell/game.h"

namespace sdl {
namespace {

// Closes an output file at the end of the run, unless it is standard output.
struct OutFile {
  std::FILE* f = nullptr;
  ~OutFile() {
    if (f != nullptr && f != stdout) std::fclose(f);
  }
  // An empty path means the output was not asked for: it succeeds and leaves f null. False is
  // returned only when a named file cannot be opened.
  bool open(const std::string& path, const char* what) {
    if (path.empty()) return true;
    f = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (f == nullptr) std::cerr << path << ": cannot write the " << what << "\n";
    return f != nullptr;
  }
};

// Called before SDL_Init, so that the hints are in place when the subsystems start.
void setHints() {
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back key is the game's
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Keeps SDL from making touch events out of mouse events.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Nay");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

// SDL falls back to drivers that draw nowhere; only a real display, or a driver asked for by
// name in SDL_VIDEODRIVER, counts.
bool displayExpected() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as not set.
    return v != nullptr && v[0] != '\0';
  };
  return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Needs SDL_Init to have run, since it asks for the driver in use. With "dummy" in use, it is true
// when SDL_VIDEODRIVER is unset and false when that says "dummy".
bool drawsNowhere() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr) return true;
  const std::string d = driver;
  return (d == "offscreen" || d == "dummy") && (asked == nullptr || d != asked);
}

int noDisplay(const std::string& why) {
  std::cerr << "nay: no display to open a window on (" << why
            << "); use nay --headless to run without one\n";
  return 1;
}

int runLoaded(const WindowOptions& opt, Window& window) {
  std::string error;
  const std::string dir = opt.assets.empty() ? findAssetDir() : opt.assets;
  audio::SampleBank samples;
  render::PictureBank pictures;
  // The pictures are not tried once the sounds have failed, so error tells of the first failure.
  if (!samples.load(dir, game::soundNameList(), &error) ||
      !pictures.load(dir, game::pictureTable(), &error)) {
    std::cerr << "nay: " << error << "\n";
    return 1;
  }
  render::Image icon;
  // The icon is optional: if it cannot be read, the run goes on without it.
  if (render::readPng(dir + "/icon.png", &icon, &error)) window.setIcon(icon);

  // Declared before the App, which is handed the raw file pointers, so the files close after it is
  // gone.
  OutFile trace, audioClock;
  if (!trace.open(opt.trace, "trace") || !audioClock.open(opt.audioClock, "audio clock")) return 1;
  std::string report;
  {
    App app(opt, window, samples, pictures, trace.f, audioClock.f);
    app.run();
    // Taken while the App still exists, but printed only after it has been destroyed.
    report = app.latencyReport();
  }
  if (opt.latencyReport) std::cout << report << std::endl;
  return 0;
}

}  // namespace

int runWindow(int argc, const char* const* argv) {
  WindowOptions opt;
  std::string error;
  if (!parseWindowOptions(argc, argv, &opt, &error)) {
    std::cerr << "nay: " << error << "\n" << kWindowUsage;
    return 2;
  }
  if (opt.help) {
    std::cout << kWindowUsage;
    return 0;
  }
  if (!displayExpected()) return noDisplay("DISPLAY and WAYLAND_DISPLAY are not set");
  setHints();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(SDL_GetError());
  if (drawsNowhere()) {
    SDL_Quit();
    return noDisplay("no video driver but SDL's invisible ones");
  }
  // Stays 1 if the window cannot be opened.
  int code = 1;
  {
    // The inner scope destroys the window before SDL_Quit, as its destructor still calls SDL.
    const std::unique_ptr<Window> window =
        Window::open(assets::kSceneWidth, assets::kSceneHeight, opt.width, opt.height, &error);
    if (window == nullptr) {
      noDisplay(error);
    } else {
      code = runLoaded(opt, *window);
    }
  }
  SDL_Quit();
  return code;
}

}  // namespace sdl
